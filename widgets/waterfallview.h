#ifndef QUILLARY_WATERFALLVIEW_H
#define QUILLARY_WATERFALLVIEW_H

#include "core/typeset.h"
#include "core/typography.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

namespace quillary {

// The sample text at every waterfall size, one line per size with the size at the left margin
// (WaterfallLayout), shaped from the family's font file with the current features and axis
// values. The view is as tall as the waterfall (heightForWidth): put it in a scroll area that
// resizes its widget, and the waterfall scrolls when taller than the area. It lays out when it
// is first painted, and again only when the text, family, face, settings or width change.
class WaterfallView : public QWidget
{
    Q_OBJECT

public:
    explicit WaterfallView(QWidget *parent = nullptr);
    ~WaterfallView() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    // What the view shows, as a screen reader says it: one line per size, "12 pt: text".
    QString spokenText() const;
    // The family (its font) and the file of its regular face (regularFaceFile); an invalid face
    // leaves the drawing to the toolkit, as for a family the file reader cannot place.
    void setFamily(const QFont &font, const FaceFile &face);
    void setTypography(const TypographySettings &settings);

    // The baselines of the lines as drawn now, one per size (for checks of the drawing).
    QList<qreal> baselines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TypesetRequest requestFor(int width) const;
    const WaterfallLayout &laidOut(int width) const;
    void changed();

    QString m_text;
    QFont m_font;
    FaceFile m_face;
    TypographySettings m_settings;
    mutable TypesetFaces m_faces;
    mutable std::unique_ptr<WaterfallLayout> m_layout;
    mutable TypesetRequest m_laid;
};

} // namespace quillary

#endif // QUILLARY_WATERFALLVIEW_H
