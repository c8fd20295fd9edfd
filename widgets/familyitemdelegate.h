#ifndef QUILLARY_FAMILYITEMDELEGATE_H
#define QUILLARY_FAMILYITEMDELEGATE_H

#include "familynameimages.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <map>
#include <tuple>

class QListView;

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
//
// With own font names on, a row whose image FamilyNameImages has made shows the family's name in
// the family's own face instead (or, for a face that cannot write its name, the name followed by
// a sample in that face), tinted with the row's text colour. A row without its image yet is
// drawn as before; after a paint that met such rows, the images of the visible rows, then of the
// rows just below and above, are asked for, and the view is repainted as they arrive.
class FamilyItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FamilyItemDelegate(QObject *parent = nullptr);

    // Off by default.
    void setOwnFontNames(bool on);
    bool ownFontNames() const { return m_ownNames; }
    FamilyNameImages &nameImages() { return m_images; }
    // Whether family's image for the rows as last painted has been made.
    bool hasOwnName(const QString &family) const
    {
        return m_images.find(family, m_geometry) != nullptr;
    }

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
    // The row's own-font image for a text drawn in textRect; null when there is none yet, and
    // then the rows around are asked for once this paint is over.
    const FamilyNameImage *ownName(QPainter *painter, const QStyleOptionViewItem &row,
                                   const QString &family, const QRect &textRect) const;
    // The image tinted with colour, kept for the next paint.
    QImage tinted(const QImage &image, const QColor &colour, const QString &key) const;
    // After the paint: the rows in view, then the rows around them.
    void askForRows();

    using ColourKey = std::tuple<quintptr, int, int, QRgb, QRgb>;
    mutable std::map<ColourKey, QColor> m_textColours;

    bool m_ownNames = false;
    FamilyNameImages m_images;
    mutable QTimer m_ask;
    mutable QPointer<QListView> m_view;
    mutable FamilyNameImages::Geometry m_geometry;
    mutable QCache<QString, QImage> m_tinted{8 * 1024 * 1024};
};

} // namespace quillary

#endif // QUILLARY_FAMILYITEMDELEGATE_H
