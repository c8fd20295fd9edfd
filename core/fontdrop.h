#ifndef QUILLARY_FONTDROP_H
#define QUILLARY_FONTDROP_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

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

// The absolute paths of the command-line arguments that have font file names, in their order;
// other arguments are passed over. The desktop hands files over this way ("Open with").
QStringList fontFileArguments(const QStringList &arguments);

} // namespace quillary

#endif
