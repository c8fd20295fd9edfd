#ifndef QUILLARY_FONTDROP_H
#define QUILLARY_FONTDROP_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDropEvent;

namespace quillary {

// Whether a file name ends in one of the suffixes the install dialog offers (.ttf, .otf, .woff,
// .woff2, .ttc), in any letter case. Only the name is judged: whether the file really is a font
// is left to the font database, as it is for files picked in the dialog. A name that holds a NUL
// character is none: no file system takes one.
bool isFontFileName(const QString &fileName);

// The local paths of dropped URLs, in their order, when every URL is a local file with a font
// file name; an empty list otherwise. A drop is taken whole or not at all: installing only the
// fonts of a mixed drop would quietly leave out files the user handed over.
QStringList droppedFontFiles(const QList<QUrl> &urls);

// Accepts a drag or drop only when every file in it is a font file, so the cursor tells the
// user before the drop whether it will be taken. A drop is taken as a copy, or as a link when
// the source offers no copy, never as a move: a file manager deletes the original after an
// accepted move, and an installed font stays registered at its path (the export reads it
// there too). Returns whether the event was accepted.
bool takeFontDrop(QDropEvent *event);

// The absolute paths of the command-line arguments that have font file names, in their order;
// other arguments are passed over. The desktop hands files over this way ("Open with").
QStringList fontFileArguments(const QStringList &arguments);

} // namespace quillary

#endif
