#ifndef QUILLARY_GLYPHLISTMODEL_H
#define QUILLARY_GLYPHLISTMODEL_H

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

namespace quillary {

class GlyphInspection;

// The glyphs of one face as rows: id, the glyph's character drawn in the face's family, name, the
// code points that map to it, the features that reach it. Nothing is read ahead: a row's texts are read from the face when the view asks for
// them, so a face of 65,535 glyphs lists at once. The rows are every glyph, or those a search or
// the "no character" filter leaves, in glyph order.
class GlyphListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IdColumn, GlyphColumn, NameColumn, CharactersColumn, FeaturesColumn, ColumnCount };
    // The glyph id of a row, under this role of any column.
    static constexpr int GlyphRole = Qt::UserRole + 1;

    explicit GlyphListModel(const GlyphInspection &inspection, QObject *parent = nullptr);

    // Rows for the glyphs search finds (GlyphInspection::search; every glyph for a blank text),
    // only those without a character when unencodedOnly.
    void setFilter(const QString &search, bool unencodedOnly);

    int glyphAt(int row) const;
    // The row of glyph, -1 when it is filtered out.
    int rowOf(int glyph) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads the features of every glyph (until then the features column is empty) and shows them.
    void readFeatures();

    // The font the glyph column draws characters in: the face's family, without glyph fallback
    // (the characters are the face's own, and the toolkit's fallback search checks every
    // installed family against every other).
    void setGlyphFont(const QFont &font);

    // "U+0061", several joined by spaces. Code points only: the interface's font has their
    // digits, while the characters themselves may be in any script.
    static QString codePointsText(const QList<char32_t> &characters);

private:
    const GlyphInspection &m_inspection;
    QFont m_glyphFont;
    // The glyphs shown, in order; nullopt for every glyph of the face.
    std::optional<QList<int>> m_rows;
};

} // namespace quillary

#endif // QUILLARY_GLYPHLISTMODEL_H
