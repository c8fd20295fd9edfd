#ifndef QUILLARY_FONTMETADATALINES_H
#define QUILLARY_FONTMETADATALINES_H

#include "fontmetadata.h"

#include <QList>
#include <QString>
#include <QStringList>

// The information panel's lines about what a font is, in the interface language (texts of the
// context "MainWindow", through the installed translator). Every text that comes from a font or
// a file name is cleaned to one line (core/displaytext.h); long ones are shortened with "…".
namespace quillary {

// One line of the panel, without its line break. toolTip is rich text that shows the whole
// value literally (displaytext::toolTip), or empty when the line shows all there is.
struct InfoLine
{
    QString text;
    QString toolTip;
};

// Texts longer than this are shortened in their line and shown whole in its tooltip.
inline constexpr int InfoLineMaxLength = 80;

// A family with more files than this gets one line for their folder instead of one per file.
inline constexpr int InfoLineMaxFiles = 4;

// The lines of metadata, each only when the font has it, in this order: version, designer,
// designer URL, manufacturer (else the OS/2 vendor ID), copyright, licence, licence URL,
// description, format, variable axes, colour formats, glyph count, style count, embedding
// permissions, and the files (one line per file and face, or the folder and the count).
QList<InfoLine> fontMetadataLines(const FontMetadata &metadata);

// "TrueType", "OpenType (CFF)", "OpenType (CFF2)", "位图", "Type 1", or FreeType's formatName.
QString fontFormatText(FontFormat format, const QString &formatName);

// "wght 100–900, wdth 75–100".
QString variationAxesText(const QList<AxisRange> &axes);

// "可安装", "受限（不可嵌入）", "预览和打印" or "可编辑", then "不可子集化" and "仅限嵌入位图"
// where set; empty for EmbeddingKind::Unknown.
QString embeddingText(const EmbeddingPermissions &permissions);

// The languages line: the scripts the languages are written in, then the number of languages,
// with every language (orderedLanguages) in the tooltip. known is false for a family whose
// coverage is unknown (FontCoverage::UnknownEntry).
InfoLine languageInfoLine(const QStringList &languageKeys, bool known,
                          const QString &interfaceLanguage);

// The property filter's entries: "所有属性" for every family, and one text per property.
QString allPropertiesText();
QString fontPropertyText(FontProperty property);

} // namespace quillary

#endif // QUILLARY_FONTMETADATALINES_H
