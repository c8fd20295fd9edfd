#ifndef QUILLARY_SAMPLETEXTVIEW_H
#define QUILLARY_SAMPLETEXTVIEW_H

#include "core/samplelayout.h"
#include "core/typeset.h"
#include "core/typography.h"

#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace quillary {

struct SampleResult;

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
//
// A view may draw in the background (setDrawsInBackground): the text is then laid out and drawn
// into an image by a thread of its own, and the view shows the latest image (or, until the first
// one arrives, what it drew in place before it was switched over). The first time the toolkit
// draws a family it builds a font engine, and fontconfig matches the family against every
// installed face for it: tens of milliseconds with tens of thousands installed. In the background
// that cost never holds up the window: a click is answered at once and the sample follows.
class SampleTextView : public QLabel
{
    Q_OBJECT

public:
    explicit SampleTextView(QWidget *parent = nullptr);
    ~SampleTextView() override;

    // Whether views created from now on draw in the background. Off unless set.
    static void drawInBackgroundByDefault(bool background);
    void setDrawsInBackground(bool background);
    bool drawsInBackground() const { return m_background; }

    // Whether what the view shows is its text as it stands, in its font, width and colours:
    // always so unless it draws in the background and the latest image is still being drawn.
    bool isUpToDate() const;

    // The height the text takes when laid out at the given width of the view. In the background,
    // the height of the latest image until the one for this width is drawn (rendered() follows).
    int textHeight(int width) const;

    // The width the view asks its layout for (its size hint's width).
    void setPreferredWidth(int width);

    // Shapes the text from face's own file (regularFaceFile of the font's family) with the
    // features and axis values of typography. An invalid face leaves the drawing to the toolkit's
    // matching of the font, as without a call.
    void setTypesetting(const FaceFile &face, const TypographySettings &typography);
    FaceFile face() const { return m_face; }
    TypographySettings typography() const { return m_typography; }

    // One stretch of glyphs as the view draws it now, with the colour it is drawn in. Laid out
    // in the calling thread, also for a view that draws in the background.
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

signals:
    // Work done in the background for the view's current text, font and colours has arrived (its
    // image, or its height at some width) and the view shows that text as it stands: textHeight()
    // gives the heights known now.
    void rendered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class SampleRenderer;
    TypesetRequest requestFor(int viewWidth) const;
    int lineWidthFor(int viewWidth) const;
    // The layout of request in this thread, kept until another request is laid out.
    const TypesetLayout &laidOut(const TypesetRequest &request) const;
    // Asks for request to be drawn in the background, unless it is the last one asked for.
    void askToDraw(const TypesetRequest &request) const;
    // The height of the request's sample at its line width, when measured in the background.
    std::optional<qreal> knownHeight(const TypesetRequest &request) const;
    void takeResult(const SampleResult &result);
    // A height for text not drawn yet: one line of the font's size per line of the text.
    qreal provisionalHeight() const;

    int m_preferredWidth = 100;
    bool m_background = false;
    quint64 m_id = 0;
    FaceFile m_face;
    TypographySettings m_typography;

    // The faces this thread's layouts have loaded, kept for the next sample.
    mutable TypesetFaces m_faces;
    mutable std::unique_ptr<TypesetLayout> m_layout;
    mutable TypesetRequest m_laid;

    mutable TypesetRequest m_asked;
    mutable bool m_hasAsked = false;
    SampleImage m_image;
    // The whole request the image was drawn for (the image's own request is its sample's).
    TypesetRequest m_imageRequest;
    bool m_hasImage = false;
    // Heights of the current sample measured in the background, by line width, and the line
    // widths asked for and not measured yet.
    mutable TypesetRequest m_measured;
    mutable QHash<int, qreal> m_heights;
    mutable QSet<int> m_measuring;
};

} // namespace quillary

#endif // QUILLARY_SAMPLETEXTVIEW_H
