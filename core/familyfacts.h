#ifndef QUILLARY_FAMILYFACTS_H
#define QUILLARY_FAMILYFACTS_H

#include "classification.h"
#include "coverage.h"
#include "fontfilemetrics.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quillary {

// Whether the face familyFont(family) gets is a bold and/or an italic one.
struct FaceStyle
{
    bool bold = false;
    bool italic = false;
};

// What QFontMetrics and QFontInfo report for the face familyFont(family) gets.
struct FaceFigures
{
    FontFigures metrics; // a bitmap face's widths come from its own glyphs (measureFontFigures)
    int descent = 0;
    QString family;      // QFontInfo::family()
    QString styleName;   // QFontInfo::styleName()
};

// The category and the face style of font families, each worked out once per family and kept
// until the font database changes (call clear() then: installing or removing fonts can change
// which face a family name gets).
//
// Both come from the family's font file where FontFileMetricsReader can read it exactly, and
// from the toolkit (QFontMetrics, QFontInfo) otherwise. Building a font engine per family costs
// a fontconfig match over all installed fonts, so classifying every family of a large collection
// through the toolkit alone would take minutes.
class FamilyFacts
{
public:
    FontCategory category(const QString &family);
    FaceStyle style(const QString &family);
    // Read again on every call (from the file where the reader answers, which costs no font
    // engine); not kept.
    FaceFigures figures(const QString &family);
    // The design figures of the face familyFont(family) gets, from the same read of its file as
    // the category (measured now when not yet known); nullopt when the facts came from the
    // toolkit, which has no such figures.
    std::optional<FaceDesign> design(const QString &family);
    // Whether both facts of family are known already, so that asking costs a lookup.
    bool hasFacts(const QString &family) const;
    // Works out both facts of family now.
    void measure(const QString &family);
    // Works out both facts of those families that have none yet and whose file the reader
    // answers for, reading the files on several threads at once; the others are left to
    // measure(), which needs the toolkit and so the GUI thread.
    void measureFromFiles(const QStringList &families);
    // Makes room for the facts of that many families.
    void reserve(qsizetype families);
    void clear();

    // The languages and characters of the families, read with the other facts' index and
    // dropped with them.
    FontCoverage &coverage() { return m_coverage; }

private:
    struct Entry
    {
        bool hasCategory = false;
        bool hasStyle = false;
        bool hasDesign = false;
        FontCategory category = FontCategory::SansSerif;
        FaceStyle style;
        FaceDesign design;
    };

    // Fills what the font file tells (both facts); false when the file path cannot answer.
    bool readFromFile(const QString &family, Entry &entry);
    // Fills both facts from the face the reader found for family (loaded: the family read).
    static void fill(const QString &family, const QString &loaded, const FontFileFace &face,
                     Entry &entry);
    // The face the reader finds for family, and the family the toolkit loads for the name.
    std::optional<FontFileFace> readFace(const QString &family, QString *loaded);

    FontFileMetricsReader m_reader;
    QHash<QString, Entry> m_entries;
    FontCoverage m_coverage;
};

} // namespace quillary

#endif // QUILLARY_FAMILYFACTS_H
