/*
 * Presents a GlyphInspection as a five-column table model whose rows map to glyph ids, either one
 * to one or through a filtered list. setFilter rebuilds that list inside a model reset, and
 * glyphAt and rowOf translate between rows and glyphs. data reads each cell from the inspection
 * only when a view asks. The features column stays blank until readFeatures has run, and
 * setGlyphFont changes how the glyph column draws; each signals dataChanged over its own column
 * only.
 */
#include "glyphlistmodel.h"

#include "core/glyphinspection.h"

#include <QStringList>

#include <algorithm>

namespace quillary {

GlyphListModel::GlyphListModel(const GlyphInspection &inspection, QObject *parent)
    : QAbstractTableModel(parent), m_inspection(inspection)
{
}

void GlyphListModel::setFilter(const QString &search, bool unencodedOnly)
{
    // The reset brackets the change of m_rows, so attached views drop every index and selection
    // taken under the old rows.
    beginResetModel();
    // Only the blank test uses the trimmed text; search receives it untrimmed. With nothing to
    // narrow, m_rows becomes nullopt and each row equals its glyph id.
    if (search.trimmed().isEmpty() && !unencodedOnly) {
        m_rows.reset();
    } else if (search.trimmed().isEmpty()) {
        m_rows = m_inspection.unencodedGlyphs();
    } else {
        QList<int> found = m_inspection.search(search);
        if (unencodedOnly) {
            const QList<int> unencoded = m_inspection.unencodedGlyphs();
            // Keeps the found glyphs that are also unencoded; binary_search needs unencodedGlyphs
            // in ascending order. Example: found [3, 68, 70] with unencoded [70, 71] leaves [70].
            found.erase(std::remove_if(found.begin(), found.end(),
                                       [&unencoded](int glyph) {
                                           return !std::binary_search(unencoded.cbegin(),
                                                                      unencoded.cend(), glyph);
                                       }),
                        found.end());
        }
        m_rows = found;
    }
    endResetModel();
}

int GlyphListModel::glyphAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    // Without a filter, row n is glyph n.
    return m_rows ? m_rows->at(row) : row;
}

int GlyphListModel::rowOf(int glyph) const
{
    // Unfiltered, any glyph below the face's count is its own row.
    if (!m_rows)
        return glyph >= 0 && glyph < m_inspection.glyphCount() ? glyph : -1;
    // A binary search, so m_rows must stay in ascending glyph order; a glyph absent from it gives
    // -1.
    const auto it = std::lower_bound(m_rows->cbegin(), m_rows->cend(), glyph);
    return it != m_rows->cend() && *it == glyph ? int(it - m_rows->cbegin()) : -1;
}

int GlyphListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows ? int(m_rows->size()) : m_inspection.glyphCount();
}

int GlyphListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void GlyphListModel::readFeatures()
{
    if (m_inspection.hasReadFeatures())
        return;
    // Glyph 0 is asked for only for the reading this triggers; the result is dropped, and data()
    // then lists each glyph's features.
    m_inspection.features(0);
    // An empty model has no valid range to signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, FeaturesColumn), index(rowCount() - 1, FeaturesColumn));
}

void GlyphListModel::setGlyphFont(const QFont &font)
{
    m_glyphFont = font;
    m_glyphFont.setStyleStrategy(QFont::NoFontMerging);
    if (rowCount() > 0)
        emit dataChanged(index(0, GlyphColumn), index(rowCount() - 1, GlyphColumn));
}

QString GlyphListModel::codePointsText(const QList<char32_t> &characters)
{
    QStringList parts;
    // Each code point is padded to four hex digits but not cut when longer: 0x61 gives U+0061,
    // 0x1F600 gives U+1F600.
    for (const char32_t c : characters)
        parts << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QVariant GlyphListModel::data(const QModelIndex &index, int role) const
{
    const int glyph = glyphAt(index.row());
    if (glyph < 0)
        return {};
    // Answered for every column before any column test, so a caller can read the glyph id from
    // whichever cell was clicked.
    if (role == GlyphRole)
        return glyph;
    if (index.column() == GlyphColumn && role == Qt::FontRole)
        return m_glyphFont;
    if (index.column() == GlyphColumn && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // ToolTipRole gets the same texts as DisplayRole, except in the glyph column.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case IdColumn:
        return glyph;
    case GlyphColumn: {
        if (role != Qt::DisplayRole)
            return {};
        // Only the first character mapped to the glyph is shown.
        const QList<char32_t> characters = m_inspection.characters(glyph);
        // Controls and spaces would show nothing, or move what follows.
        if (characters.isEmpty() || !QChar::isPrint(characters.first())
            || QChar::isSpace(characters.first()))
            return {};
        return QString::fromUcs4(&characters.first(), 1);
    }
    case NameColumn:
        return m_inspection.glyphName(glyph);
    case CharactersColumn:
        return codePointsText(m_inspection.characters(glyph));
    case FeaturesColumn:
        // Left to readFeatures(), so that the first rows show before the whole face is read.
        if (!m_inspection.hasReadFeatures())
            return {};
        return m_inspection.features(glyph).join(QLatin1String(", "));
    default:
        return {};
    }
}

QVariant GlyphListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // One label per Column value, in enum order; other sections get nothing.
    switch (section) {
    case IdColumn:
        return tr("编号");
    case GlyphColumn:
        return tr("字形");
    case NameColumn:
        return tr("名称");
    case CharactersColumn:
        return tr("字符");
    case FeaturesColumn:
        return tr("特性");
    default:
        return {};
    }
}

} // namespace quillary
