#ifndef QUILLARY_FAMILYITEMDELEGATE_H
#define QUILLARY_FAMILYITEMDELEGATE_H

#include <QColor>
#include <QStyledItemDelegate>

#include <map>
#include <tuple>

namespace quillary {

// Draws a list row as the list's style would, except for its text: the characters the row's
// font lacks (a family name in Arabic, Thai or Devanagari under a Latin or Chinese window font)
// are drawn in the face GlyphFallback chooses, in the same colour. The toolkit would otherwise
// find a face for each such script by checking every installed family against every other,
// which freezes the list on large collections as soon as such a row scrolls into view.
//
// Everything else, the background, the selection and hover colours of the style sheet and the
// palette, the icon and the text colour, is the style's own: it paints the row without its text,
// and the colour it would have given the text is read from a paint of the same row.
class FamilyItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Measured the same way: the style's size for the row, with the text's width laid out here.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The colour the style draws a row's text in, with this option.
    static QColor textColour(const QStyleOptionViewItem &option);

protected:
    // The probe paint behind textColour costs as much as the row's own paint, and its answer
    // depends only on the row's state, its palette's text colours and the style: each such
    // combination is asked once.
    QColor cachedTextColour(const QStyleOptionViewItem &option) const;

private:
    using ColourKey = std::tuple<quintptr, int, int, QRgb, QRgb>;
    mutable std::map<ColourKey, QColor> m_textColours;
};

} // namespace quillary

#endif // QUILLARY_FAMILYITEMDELEGATE_H
