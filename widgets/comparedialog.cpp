#include "comparedialog.h"

#include "core/familyfont.h"
#include "core/glyphfallback.h"
#include "widgets/sampletextview.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillary {

namespace {

// Wide enough to fill the dialog's first width beside the scroll bar, so samples wrap there.
constexpr int SampleWidth = 720;

} // namespace

CompareDialog::CompareDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("compareDialog"));
    setWindowTitle(title);
    resize(800, 600);
}

void CompareDialog::setSamples(const QString &sampleText, const QList<ComparedFamily> &families,
                               const QString &limitNote, const TypographySettings &typography)
{
    auto *dialogLayout = new QVBoxLayout(this);
    if (!limitNote.isEmpty()) {
        auto *note = new QLabel(limitNote, this);
        note->setObjectName(QStringLiteral("compareLimitLabel"));
        note->setTextFormat(Qt::PlainText);
        dialogLayout->addWidget(note);
    }
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("compareScrollArea"));
    scrollArea->setAccessibleName(tr("比较的字体"));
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
        sampleLabel->setFont(familyFont(compared.family, 16));
        sampleLabel->setWordWrap(true);
        sampleLabel->setText(sampleText);
        sampleLabel->setMinimumHeight(100);
        // The content keeps its own size, which a sample drawn in the background learns only
        // once it has been drawn. Queued: the group box's layout learns the sample's new height
        // from an event that the new height has posted.
        connect(sampleLabel, &SampleTextView::rendered, content, &QWidget::adjustSize,
                Qt::QueuedConnection);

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

    // widgetResizable stays off: the content keeps its own size hint and the scroll bars cover
    // whatever the dialog cannot show.
    scrollArea->setWidget(content);
    dialogLayout->addWidget(scrollArea);
}

} // namespace quillary
