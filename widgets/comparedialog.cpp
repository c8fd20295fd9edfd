#include "comparedialog.h"

#include "core/familyfont.h"
#include "core/glyphfallback.h"
#include "widgets/sampletextview.h"

#include <QGroupBox>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace quillary {

namespace {

// A sample asks for no more than this width: the row gives it the dialog's width and it wraps
// there, so a long sample never widens the rows past the dialog.
constexpr int SampleWidth = 200;
// The text field's height in lines: enough for a preset's few lines without crowding samples.
constexpr int TextLines = 3;

} // namespace

CompareDialog::CompareDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("compareDialog"));
    setWindowTitle(title);
    resize(800, 600);
}

void CompareDialog::setSamples(const QString &sampleText, const QList<ComparedFamily> &families,
                               const QString &limitNote, const TypographySettings &typography,
                               int pointSize)
{
    auto *dialogLayout = new QVBoxLayout(this);
    auto *controls = new QHBoxLayout;
    auto *textEdit = new QPlainTextEdit(sampleText, this);
    textEdit->setObjectName(QStringLiteral("compareTextEdit"));
    textEdit->setAccessibleName(tr("比较文本"));
    textEdit->setTabChangesFocus(true);
    textEdit->setFixedHeight(textEdit->fontMetrics().lineSpacing() * TextLines
                             + 2 * textEdit->frameWidth() + 8);
    auto *sizeSlider = new QSlider(Qt::Horizontal, this);
    sizeSlider->setObjectName(QStringLiteral("compareSizeSlider"));
    sizeSlider->setAccessibleName(tr("比较字号"));
    sizeSlider->setRange(MinimumPointSize, MaximumPointSize);
    sizeSlider->setValue(std::clamp(pointSize, MinimumPointSize, MaximumPointSize));
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("compareSizeLabel"));
    controls->addWidget(textEdit, 3);
    controls->addWidget(sizeSlider, 1);
    controls->addWidget(m_sizeLabel);
    dialogLayout->addLayout(controls);
    if (!limitNote.isEmpty()) {
        auto *note = new QLabel(limitNote, this);
        note->setObjectName(QStringLiteral("compareLimitLabel"));
        note->setTextFormat(Qt::PlainText);
        dialogLayout->addWidget(note);
    }
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("compareScrollArea"));
    scrollArea->setAccessibleName(tr("比较的字体"));
    // The rows follow the dialog's width; only their height scrolls.
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("compareContent"));
    auto *contentLayout = new QVBoxLayout(content);

    for (int i = 0; i < families.size() && i < MaxSamples; ++i) {
        const ComparedFamily &compared = families.at(i);
        // A group box title reads "&" as the mark of a keyboard shortcut; doubled it is drawn.
        auto *group = new QGroupBox(
            QString(compared.family).replace(QLatin1Char('&'), QLatin1String("&&")), content);
        // A family's name may be written in a script the window's font lacks: the title is
        // then measured and drawn in one face that has all of it.
        const QFont ownFont = group->font();
        const std::optional<QFont> titleFont =
            wholeTextFont(compared.family, ownFont, GlyphFallback::shared());
        if (titleFont && *titleFont != ownFont)
            group->setFont(*titleFont);
        auto *groupLayout = new QVBoxLayout(group);

        // Like the preview, the sample is shown as typed, with its line breaks: text that looks
        // like markup is still just text to compare fonts with.
        auto *sampleLabel = new SampleTextView(group);
        sampleLabel->setObjectName(QStringLiteral("sampleLabel"));
        // The reader says which family the sample is set in; the sample is its value.
        sampleLabel->setAccessibleName(compared.family);
        sampleLabel->setPreferredWidth(SampleWidth);
        sampleLabel->setTypesetting(compared.face, typography);
        sampleLabel->setFont(familyFont(compared.family, sizeSlider->value()));
        sampleLabel->setWordWrap(true);
        sampleLabel->setText(sampleText);
        sampleLabel->setMinimumHeight(100);
        m_samples.append({compared.family, sampleLabel});

        auto *detailsLabel = new QLabel(compared.details, group);
        // Kept in the dialog's font: a font with nothing set explicitly would be the title's.
        QFont detailsFont = ownFont;
        detailsFont.setResolveMask(QFont::AllPropertiesResolved);
        detailsLabel->setFont(detailsFont);
        detailsLabel->setObjectName(QStringLiteral("detailsLabel"));

        groupLayout->addWidget(sampleLabel);
        groupLayout->addWidget(detailsLabel);
        contentLayout->addWidget(group);
    }

    contentLayout->addStretch(1);
    scrollArea->setWidget(content);
    dialogLayout->addWidget(scrollArea);
    setPointSize(sizeSlider->value());
    connect(sizeSlider, &QSlider::valueChanged, this, &CompareDialog::setPointSize);
    connect(textEdit, &QPlainTextEdit::textChanged, this,
            [this, textEdit] { setSampleText(textEdit->toPlainText()); });
}

void CompareDialog::setSampleText(const QString &text)
{
    for (const auto &[family, sample] : std::as_const(m_samples))
        sample->setText(text);
}

void CompareDialog::setPointSize(int pointSize)
{
    m_sizeLabel->setText(tr("字号: %1").arg(pointSize));
    for (const auto &[family, sample] : std::as_const(m_samples)) {
        if (sample->font().pointSize() != pointSize)
            sample->setFont(familyFont(family, pointSize));
    }
}

} // namespace quillary
