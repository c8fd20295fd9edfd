// Drop and command-line path handling on arbitrary URL lists and arguments: the input's lines
// are the URLs of one drop and, as they stand, the arguments of one command line.

#include "fuzzsupport.h"

#include "core/fontdrop.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QUrl>

using namespace quillary;

namespace {

void checkInput(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));

    QList<QUrl> urls;
    for (const QString &line : lines)
        urls << QUrl(line) << QUrl::fromUserInput(line) << QUrl::fromLocalFile(line);
    const QStringList dropped = droppedFontFiles(urls);
    // A drop is taken whole or not at all, and only as local font files.
    if (!dropped.isEmpty() && dropped.size() != urls.size())
        fuzz::finding(QStringLiteral("part of a drop taken"));
    for (qsizetype i = 0; i < dropped.size(); ++i) {
        if (!urls.at(i).isLocalFile() || dropped.at(i) != urls.at(i).toLocalFile()
            || !isFontFileName(dropped.at(i)))
            fuzz::finding(QStringLiteral("dropped path that is no local font file: ")
                          + dropped.at(i));
    }

    const QStringList arguments = fontFileArguments(lines);
    qsizetype next = 0;
    for (const QString &path : arguments) {
        if (!QFileInfo(path).isAbsolute() || !isFontFileName(path))
            fuzz::finding(QStringLiteral("argument path that is no absolute font file: ") + path);
        // In the arguments' order, each from an argument with a font file name.
        while (next < lines.size()
               && (!isFontFileName(lines.at(next))
                   || QFileInfo(lines.at(next)).absoluteFilePath() != path))
            ++next;
        if (next == lines.size())
            fuzz::finding(QStringLiteral("argument path from no argument: ") + path);
        ++next;
    }
}

} // namespace

QUILLARY_FUZZ_TARGET(false, checkInput)
