#include "familyfacts.h"

#include "applicationfont.h"
#include "familyfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace quillary {

namespace {

// Asking the database about an empty style name would look for a normal, upright face and
// answer "regular" for every family, even one that only has a bold or an italic face; the style
// name of the face the matcher chose is what tells.
FaceStyle styleOf(const QString &chosenFamily, const QString &chosenStyle)
{
    return {QFontDatabase::bold(chosenFamily, chosenStyle),
            QFontDatabase::italic(chosenFamily, chosenStyle)};
}

} // namespace

std::optional<FontFileFace> FamilyFacts::readFace(const QString &family, QString *loaded)
{
    // A generic name ("Sans Serif") has no face of its own: the toolkit measures the family its
    // fallback search ends with, fontconfig's best match for the name, found here without that
    // search. The reader answers only for names the database lists under that very spelling.
    *loaded = family;
    std::optional<FontFileFace> face = m_reader.read(family, defaultFontPixelSize());
    if (!face && isGenericFamilyName(family)) {
        *loaded = fontconfigBestFamily(familyFont(family));
        if (loaded->isEmpty() || loaded->compare(family, Qt::CaseInsensitive) == 0)
            return std::nullopt;
        face = m_reader.read(*loaded, defaultFontPixelSize());
    }
    return face;
}

bool FamilyFacts::readFromFile(const QString &family, Entry &entry)
{
    QString loaded;
    const std::optional<FontFileFace> face = readFace(family, &loaded);
    if (!face)
        return false;
    fill(family, loaded, *face, entry);
    return true;
}

void FamilyFacts::fill(const QString &family, const QString &loaded, const FontFileFace &face,
                       Entry &entry)
{
    entry.category = classifyFont(face.metrics, family);
    entry.hasCategory = true;
    // The reader answers only for a family that familyFont(loaded) gets under its own name.
    entry.style = face.styleKnown ? FaceStyle{face.bold, face.italic}
                                  : styleOf(loaded, face.styleName);
    entry.hasStyle = true;
    entry.design = face.design;
    entry.hasDesign = true;
}

FontCategory FamilyFacts::category(const QString &family)
{
    Entry &entry = m_entries[family];
    if (!entry.hasCategory && !readFromFile(family, entry)) {
        entry.category = classifyFont(measureFontFigures(family), family);
        entry.hasCategory = true;
    }
    return entry.category;
}

FaceStyle FamilyFacts::style(const QString &family)
{
    Entry &entry = m_entries[family];
    if (!entry.hasStyle && !readFromFile(family, entry)) {
        const QFontInfo chosen{familyFont(family)};
        entry.style = styleOf(chosen.family(), chosen.styleName());
        entry.hasStyle = true;
    }
    return entry.style;
}

FaceFigures FamilyFacts::figures(const QString &family)
{
    QString loaded;
    if (const std::optional<FontFileFace> face = readFace(family, &loaded)) {
        // The reader rounds ascent and descent each, as QFontMetrics does, and adds them up.
        return {face->metrics, face->metrics.height - face->metrics.ascent, loaded,
                face->styleName};
    }
    const QFont font = familyFont(family);
    const QFontInfo chosen(font);
    return {measureFontFigures(family), QFontMetrics(font).descent(), chosen.family(),
            chosen.styleName()};
}

std::optional<FaceDesign> FamilyFacts::design(const QString &family)
{
    // One lookup when the facts are known, as they are after the search measured every row.
    auto it = m_entries.constFind(family);
    if (it == m_entries.constEnd() || !it->hasCategory || !it->hasStyle) {
        measure(family);
        it = m_entries.constFind(family);
    }
    if (!it->hasDesign)
        return std::nullopt;
    return it->design;
}

bool FamilyFacts::hasFacts(const QString &family) const
{
    const auto it = m_entries.constFind(family);
    return it != m_entries.constEnd() && it->hasCategory && it->hasStyle;
}

void FamilyFacts::measure(const QString &family)
{
    // One lookup: this runs for every listed family before an export or a similar search.
    Entry &entry = m_entries[family];
    if (entry.hasCategory && entry.hasStyle)
        return;
    if (readFromFile(family, entry))
        return;
    if (!entry.hasCategory)
        category(family);
    if (!entry.hasStyle)
        style(family);
}

void FamilyFacts::measureFromFiles(const QStringList &families)
{
    QStringList unknown;
    for (const QString &family : families) {
        if (!hasFacts(family))
            unknown.append(family);
    }
    if (unknown.isEmpty())
        return;
    const QList<std::optional<FontFileFace>> faces =
        m_reader.readMany(unknown, defaultFontPixelSize());
    for (qsizetype i = 0; i < unknown.size(); ++i) {
        if (faces.at(i))
            fill(unknown.at(i), unknown.at(i), *faces.at(i), m_entries[unknown.at(i)]);
    }
}

void FamilyFacts::reserve(qsizetype families)
{
    m_entries.reserve(families);
}

void FamilyFacts::clear()
{
    m_entries.clear();
    m_reader.invalidate();
    m_coverage.invalidate();
}

} // namespace quillary
