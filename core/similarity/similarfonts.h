#ifndef QUILLARY_SIMILARFONTS_H
#define QUILLARY_SIMILARFONTS_H

#include <QString>
#include <QStringList>

namespace quillary {

// The text of the similar-fonts message: the (translated) heading, then one "• name" line per
// family, each ending with a line feed.
QString similarFontsMessage(const QString &heading, const QStringList &families);

// The most names the similar-fonts box lists itself, each with its picture; the rest are reached
// through its details. Every other family is ranked, so these are the closest dozen.
constexpr int SimilarFontsShown = 12;

// The similar-fonts box's text: up to SimilarFontsShown names it is similarFontsMessage; beyond,
// the heading, the first SimilarFontsShown names and then moreLine (the translated "and n more"
// line, without line feed) on a line of its own.
QString similarFontsShortMessage(const QString &heading, const QStringList &families,
                                 const QString &moreLine);

// The complete list for the box's details, one name per line, in list order.
QString similarFontsDetails(const QStringList &families);

} // namespace quillary

#endif // QUILLARY_SIMILARFONTS_H
