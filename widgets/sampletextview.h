#ifndef QUILLARY_SAMPLETEXTVIEW_H
#define QUILLARY_SAMPLETEXTVIEW_H

#include <QColor>
#include <QGlyphRun>
#include <QLabel>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QTextLayout;

namespace quillary {

// Shows a sample text in the label's font, laid out by itself instead of by the toolkit's
// label. The toolkit would draw the characters the family lacks with a font it finds by checking
// every installed family against every other, which freezes the window on large collections.
// Here each character the family's own face has is drawn in that face; each other one in the
// face GlyphFallback chooses for it, in a lighter tone of the text colour, so the user sees at
// once what the family lacks; a character that no installed font has shows the family's own
// missing-glyph box. No run ever leaves the toolkit a character to find a face for.
//
// Like a word-wrapping, centred label, only that no line is ever cut off: lines wrap at word
// boundaries, and a word wider than the view wraps inside the word. text() is the sample as set
// (always plain text) and font() the family's font. The view never asks for more width than its
// preferred width, so a long sample cannot widen what sits beside it.
class SampleTextView : public QLabel
{
    Q_OBJECT

public:
    explicit SampleTextView(QWidget *parent = nullptr);
    ~SampleTextView() override;

    // The height the text takes when laid out at the given width of the view.
    int textHeight(int width) const;

    // The width the view asks its layout for (its size hint's width).
    void setPreferredWidth(int width);

    // One stretch of glyphs as the view draws it now, with the colour it is drawn in.
    struct DrawnRun
    {
        QGlyphRun glyphs;
        QColor colour;
        bool fallback = false;
    };
    QList<DrawnRun> drawnRuns() const;

    // The colour of characters drawn in a fallback face.
    QColor fallbackColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Paragraph;
    // Lays the text out for a line width, unless the last layout already is for it.
    qreal layOut(int lineWidth) const;
    int lineWidthFor(int viewWidth) const;

    int m_preferredWidth = 100;
    mutable std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable QColor m_laidColour;
    mutable int m_laidWidth = -1;
    mutable qreal m_laidHeight = 0;
};

} // namespace quillary

#endif // QUILLARY_SAMPLETEXTVIEW_H
