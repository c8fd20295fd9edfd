/*
 * Sets up a scratch folder under /tmp for the process and points HOME, the XDG folders and
 * fontconfig into it before the application object is made, so a target's files stay there. Paths
 * handed out later are numbered files in its "files" subfolder, and a write failure exits with
 * status 2 while a finding aborts.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace quillary::fuzz {

namespace {

// Never destroyed: libFuzzer ends the process with exit(), after Qt's own globals are gone.
// Reachable to the end, so leak checks do not count it.
QCoreApplication *application = nullptr;

// A function-local static, so the path can be reached by initialize and by the exit handler; it is
// empty until initialize sets it.
QString &scratch()
{
    static QString path;
    return path;
}

void removeScratch()
{
    // While the path is empty, nothing is removed.
    if (!scratch().isEmpty())
        QDir(scratch()).removeRecursively();
}

void writeFontConfig(const QByteArray &folder)
{
    // The only font folders listed are the scratch "fonts" folder and the optional extra one;
    // fontconfig keeps its cache in the scratch "fccache".
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                      "<fontconfig>\n  <dir>" + folder + "/fonts</dir>\n";
    if (const char *extra = std::getenv("QUILLARY_FUZZ_FONTS"))
        conf += "  <dir>" + QByteArray(extra) + "</dir>\n";
    conf += "  <cachedir>" + folder + "/fccache</cachedir>\n</fontconfig>\n";
    writeFile(QString::fromLocal8Bit(folder + "/fonts.conf"), conf);
}

} // namespace

void initialize(int *argc, char ***argv, bool gui)
{
    char folderTemplate[] = "/tmp/quillary-fuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, which is why the template is a writable array.
    const char *made = mkdtemp(folderTemplate);
    if (!made) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    const QByteArray folder(made);
    scratch() = QString::fromLocal8Bit(folder);
    // Registered only after the path is set, so the handler always has a folder to remove.
    std::atexit(removeScratch);
    for (const char *sub : {"/fonts", "/fccache", "/config", "/cache", "/runtime", "/files"})
        QDir().mkpath(QString::fromLocal8Bit(folder + sub));
    // The XDG base directory rules want a runtime folder that only its owner can use.
    QFile::setPermissions(QString::fromLocal8Bit(folder + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFontConfig(folder);
    // Set before the application object exists, so Qt and fontconfig see them when they start.
    qputenv("HOME", folder);
    qputenv("XDG_CONFIG_HOME", folder + "/config");
    qputenv("XDG_CACHE_HOME", folder + "/cache");
    qputenv("XDG_RUNTIME_DIR", folder + "/runtime");
    qputenv("FONTCONFIG_FILE", folder + "/fonts.conf");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's warnings about broken fonts and settings would drown libFuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");

    if (gui)
        application = new QGuiApplication(*argc, *argv);
    else
        application = new QCoreApplication(*argc, *argv);
}

QString scratchPath()
{
    return scratch();
}

QString freshPath(const QString &suffix)
{
    static quint64 counter = 0;
    // The first call with ".conf" gives <scratch>/files/1.conf, and the next call gives 2.conf.
    return scratch() + QStringLiteral("/files/%1").arg(++counter) + suffix;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write or a failed flush counts as failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

QString writeInput(const QByteArray &bytes, const QString &suffix)
{
    const QString path = freshPath(suffix);
    writeFile(path, bytes);
    return path;
}

void finding(const QString &what)
{
    std::fprintf(stderr, "FINDING: %s\n", what.toUtf8().constData());
    std::abort();
}

} // namespace quillary::fuzz
