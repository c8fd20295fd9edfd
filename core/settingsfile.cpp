#include "core/settingsfile.h"

#include "core/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace quillary {

namespace {

// Kept for the life of the process: the settings of a run that could not use its own live here.
QTemporaryDir *scratchSettingsFolder()
{
    static QTemporaryDir *folder =
        new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quillary-settings-XXXXXX"));
    return folder;
}

QString freeDamagedName(const QString &path)
{
    QString candidate = path + QStringLiteral(".damaged");
    for (int number = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink();
         ++number)
        candidate = path + QStringLiteral(".damaged.%1").arg(number);
    return candidate;
}

} // namespace

// QFileInfo answers from stat(): nothing here opens the file, which for a FIFO would block.
SettingsFileCheck checkSettingsFile(const QString &path, qint64 maxSize)
{
    SettingsFileCheck check;
    check.path = path;
    const QFileInfo info(path);
    // exists() follows links: a dangling link is a file still to be made.
    if (!info.exists())
        return check;
    // isFile() follows links: a link to a regular file of a sane size is as good as the file.
    if (info.isFile() && info.size() <= maxSize)
        return check;
    if (info.isFile() && !info.isSymLink()) {
        const QString target = freeDamagedName(path);
        if (QFile::rename(path, target)) {
            check.outcome = SettingsFileCheck::MovedAside;
            check.movedTo = target;
            return check;
        }
    }
    check.outcome = SettingsFileCheck::LeftAlone;
    return check;
}

QString settingsFilePath(const QString &organisation, const QString &application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1Char('/') + organisation + QLatin1Char('/') + application
           + QStringLiteral(".conf");
}

QList<SettingsFileCheck> prepareSettingsFiles()
{
    QList<SettingsFileCheck> problems;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString paths[] = {
        settingsFilePath(QString(settings::Organization), QString(settings::Application)),
        settingsFilePath(QString(settings::LanguageOrganization),
                         QString(settings::LanguageApplication)),
    };
    bool redirect = false;
    for (const QString &path : paths) {
        const SettingsFileCheck check = checkSettingsFile(path);
        if (check.outcome == SettingsFileCheck::Usable)
            continue;
        problems.append(check);
        // A folder fails to open at once; writing to it fails and is reported like any
        // other settings folder that cannot be written.
        if (check.outcome == SettingsFileCheck::LeftAlone && !QFileInfo(path).isDir())
            redirect = true;
    }
    if (!redirect || !scratchSettingsFolder()->isValid())
        return problems;

    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString scratch = scratchSettingsFolder()->path();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > MaxSettingsFileSize)
            continue;
        const QString copy = scratch + path.mid(base.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(path, copy);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch);
#endif
    return problems;
}

} // namespace quillary
