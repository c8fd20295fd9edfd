#ifndef QUILLARY_PREVIEWPANEL_H
#define QUILLARY_PREVIEWPANEL_H

#include "core/typography.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace quillary {

class SampleTextView;
class TypographyController;

// The preview: the sample text (typed, or one of the preset texts while the box is empty) in
// the current family at the slider's size.
class PreviewPanel : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QLineEdit *text;
        QComboBox *presets;
        QSlider *size;
        QLabel *sizeLabel;
        SampleTextView *view;
    };

    // How far the size commands move the size.
    static constexpr int SizeStep = 2;

    // typography shapes what the view (and the waterfall) show from the family's own file.
    PreviewPanel(const Widgets &widgets, TypographyController &typography,
                 QObject *parent = nullptr);

    // The view's and the slider's set-up; once, after the form is built.
    void setUp();

    // Fills the preset box in the catalogue in force. While its currentIndexChanged is
    // connected, clear() selects -1 (emptying the text box) and the first insertion selects 0,
    // so a refill always ends with the first preset and its text.
    void fillPresets();
    // Puts a preset's preview text into the text box, overwriting whatever was typed.
    void usePreset(int index);

    // Draws the sample text in family (nothing without a family), with the features and axes
    // the typography panel has for it.
    void showFamily(const QString &family);
    // No family is chosen: the preview shows no text.
    void showNothing();
    // The features and axes the preview is drawn with now.
    TypographySettings typography() const;
    void showSizeLabel(int size);
    // The slider's size, in points.
    int pointSize() const;
    void changeSize(int step);
    void resetSize();

    // What the user typed, or the current preset's text while the box is empty.
    QString sampleText() const;
    // What the user typed in the text box: empty while the box is empty or holds the text the
    // current preset put there.
    QString typedText() const;
    // The preview texts of the presets, in the catalogue in force.
    QStringList presetPreviews() const;
    // The view's height follows the height of what it draws at its width.
    void fitHeight();

private:
    Widgets m_widgets;
    TypographyController &m_typography;
};

} // namespace quillary

#endif
