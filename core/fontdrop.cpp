/*
 * Judges dropped URLs and command-line arguments by file name alone. takeFontDrop accepts an event
 * only when droppedFontFiles returns a nonempty list, and that list needs isFontFileName to pass
 * for every local path; fontFileArguments applies the same test but keeps only the matching
 * arguments.
 */
#include "fontdrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace quillary {

bool takeFontDrop(QDropEvent *event)
{
    // An empty URL list also gives an empty list, so a drop without files is refused.
    if (!event->mimeData() || droppedFontFiles(event->mimeData()->urls()).isEmpty()) {
        event->ignore();
        return false;
    }
    // Copy is tried before link; a source that offers neither leaves the event ignored.
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

bool isFontFileName(const QString &fileName)
{
    // No file system takes a NUL in a name: what follows it would never be the file opened.
    if (fileName.contains(QChar(0)))
        return false;
    static const QStringList suffixes = {QStringLiteral("ttf"), QStringLiteral("otf"),
                                         QStringLiteral("woff"), QStringLiteral("woff2"),
                                         QStringLiteral("ttc")};
    // suffix() is what follows the last dot, so "a.tar.ttf" passes and a bare "ttf" without a dot
    // fails.
    return suffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

QStringList droppedFontFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            return {};
        const QString path = url.toLocalFile();
        if (!isFontFileName(path))
            return {};
        paths << path;
    }
    return paths;
}

QStringList fontFileArguments(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &argument : arguments) {
        // Relative arguments are resolved against the current working directory at the time of
        // this call.
        if (isFontFileName(argument))
            paths << QFileInfo(argument).absoluteFilePath();
    }
    return paths;
}

} // namespace quillary
