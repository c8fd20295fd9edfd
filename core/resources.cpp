/*
 * Registers the compiled-in resource bundle once per process and reads style sheet text.
 */
#include "core/resources.h"

#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stays global.
static void initBundle()
{
    Q_INIT_RESOURCE(quillary);
}

namespace quillary {

void ensureResources()
{
    static const bool registered = (initBundle(), true);
    Q_UNUSED(registered);
}

QString readStyleSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

} // namespace quillary
