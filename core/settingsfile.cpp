#include "core/settingsfile.h"

#include "core/safefile.h"
#include "core/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// Whether the text may hold a value that QSettings reads as serialised data ("@Variant(...)"):
// a count in such data makes Qt reserve memory for that many items before it finds the data
// short, gigabytes that a machine with less memory cannot give, and the program would end at
// every start. The program never writes one. The test is wider than QSettings' reading: any
// escape may stand for any character, and quotes or a line continuation may come between, so a
// text it passes holds none. "@@" is QSettings' own escape of a text that starts with "@".
bool maySerialiseData(const QString &text)
{
    static const QRegularExpression pattern = [] {
        const QString gap = QStringLiteral(R"((?:"|\\\r?\n[ \t]*)*)");
        const QString escape = QStringLiteral(R"(\\(?:x[0-9a-fA-F]{1,4}|[0-7]{1,3}|.))");
        QString expression = QStringLiteral("(?<!@)(?:@|%1)").arg(escape);
        for (const QChar c : QStringLiteral("Variant("))
            expression += gap + QStringLiteral("(?:%1|%2)")
                                    .arg(QRegularExpression::escape(QString(c)), escape);
        return QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
    }();
    return text.contains(pattern);
}

bool holdsSerialisedData(const QString &path, qint64 maxSize)
{
    QByteArray bytes;
    return readRegularFile(path, bytes, maxSize) && maySerialiseData(QString::fromUtf8(bytes));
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

// QFileInfo answers from stat(), and the text is read only from a regular file opened without
// blocking: a FIFO would block a plain open.
SettingsFileCheck checkSettingsFile(const QString &path, qint64 maxSize)
{
    SettingsFileCheck check;
    check.path = path;
    const QFileInfo info(path);
    // exists() follows links: a dangling link is a file still to be made.
    if (!info.exists())
        return check;
    // isFile() follows links: a link to a regular file of a sane size is as good as the file.
    if (info.isFile() && info.size() <= maxSize && !holdsSerialisedData(path, maxSize))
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
        if (!info.isFile() || info.size() > MaxSettingsFileSize
            || holdsSerialisedData(path, MaxSettingsFileSize))
            continue;
        const QString copy = scratch + path.mid(base.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(path, copy);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch);
#endif
    return problems;
}

void parseAllSections(QSettings &settings)
{
    // Listing the top level's groups parses every section of the file.
    Q_ASSERT(settings.group().isEmpty());
    (void)settings.childGroups();
}

} // namespace quillary
