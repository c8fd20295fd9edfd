#include "fontsetlock.h"

#include <QFontDatabase>

namespace quillary {

QReadWriteLock &fontSetLock()
{
    static QReadWriteLock lock;
    return lock;
}

int addApplicationFontFile(const QString &path)
{
    const QWriteLocker changing(&fontSetLock());
    return QFontDatabase::addApplicationFont(path);
}

bool removeApplicationFontFile(int id)
{
    const QWriteLocker changing(&fontSetLock());
    return QFontDatabase::removeApplicationFont(id);
}

} // namespace quillary
