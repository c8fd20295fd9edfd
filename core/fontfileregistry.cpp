#include "fontfileregistry.h"

namespace quillary {

FontFileRemoval planFontFileRemoval(const QMap<QString, QString> &registry, const QString &family,
                                    const QMap<QString, QStringList> &remainingFiles)
{
    FontFileRemoval removal;
    removal.path = registry.value(family);
    removal.registry = registry;
    if (removal.path.isEmpty())
        return removal;

    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it.value() != removal.path)
            continue;

        QString provider;
        for (auto file = remainingFiles.cbegin(); file != remainingFiles.cend(); ++file) {
            if (file.key() != removal.path && file.value().contains(it.key())) {
                provider = file.key();
                break;
            }
        }

        if (!provider.isEmpty()) {
            removal.registry.insert(it.key(), provider);
        } else {
            removal.registry.remove(it.key());
            if (it.key() != family)
                removal.alsoRemoved << it.key();
        }
    }
    return removal;
}

} // namespace quillary
