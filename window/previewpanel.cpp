#include "window/previewpanel.h"

#include "core/familyfont.h"
#include "core/settingskeys.h"
#include "widgets/sampletextview.h"
#include "window/typographycontroller.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace quillary {

namespace {

struct PresetText
{
    const char *display;
    const char *preview;
};

// Translated when the combo box is filled, so a refill after a language switch picks up the
// catalogue installed at that moment.
const PresetText presetTexts[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "默认预览文本"),
     QT_TRANSLATE_NOOP("MainWindow", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n"
                                     "0123456789\n中文预览字体效果")},
    {QT_TRANSLATE_NOOP("MainWindow", "标题文本"), QT_TRANSLATE_NOOP("MainWindow", "羽墨坊 - 字体管理")},
    {QT_TRANSLATE_NOOP("MainWindow", "段落文本"),
     QT_TRANSLATE_NOOP("MainWindow", "这是一个用于测试字体显示效果的段落文本。它包含了中文、英文和数字，"
                                     "可以帮助您全面了解字体的显示特性。")},
    {QT_TRANSLATE_NOOP("MainWindow", "代码文本"),
     QT_TRANSLATE_NOOP("MainWindow", "function helloWorld() {\n  console.log('Hello, 世界!');\n"
                                     "  return 42;\n}")},
    {QT_TRANSLATE_NOOP("MainWindow", "特殊字符"),
     QT_TRANSLATE_NOOP("MainWindow", "!@#$%^&*()_+-=[]{}\\|;:'\",.<>/?\n©®™°±×÷≈≠≤≥∞µ\n"
                                     "中文标点：，。！？；：「」")},
};

} // namespace

PreviewPanel::PreviewPanel(const Widgets &widgets, TypographyController &typography,
                           QObject *parent)
    : QObject(parent)
    , m_widgets(widgets)
    , m_typography(typography)
{
}

void PreviewPanel::setUp()
{
    SampleTextView *view = m_widgets.view;
    view->setAlignment(Qt::AlignCenter);
    view->setMinimumHeight(150);
    // A sample word that cannot wrap would otherwise make the label's minimum width that of
    // the word at the preview size, and the layout would take that width from the list panel,
    // cutting off its button texts. The preview wraps such a word inside the word instead.
    view->setMinimumWidth(1);
    // Nor may its preferred width: a wide sample at a large size would widen the preview panel
    // and narrow the list each time another family is shown.
    QSizePolicy policy = view->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    view->setSizePolicy(policy);
    // A view that draws in the background knows its height once the image has arrived.
    connect(view, &SampleTextView::rendered, this, &PreviewPanel::fitHeight);

    m_widgets.size->setRange(8, 120);
    m_widgets.size->setValue(settings::DefaultPreviewFontSize);
}

void PreviewPanel::fillPresets()
{
    QComboBox *presets = m_widgets.presets;
    presets->clear();
    for (const PresetText &preset : presetTexts) {
        presets->insertItem(presets->count(), QIcon(),
                            QCoreApplication::translate("MainWindow", preset.display),
                            QCoreApplication::translate("MainWindow", preset.preview));
    }
}

// setText emits textChanged when the text differs, so the preview may be rebuilt twice; both
// rebuilds give the same result.
void PreviewPanel::usePreset(int index)
{
    m_widgets.text->setText(m_widgets.presets->itemData(index, Qt::UserRole).toString());
}

// The sample is plain text: as rich text its line feeds would be white space and a "<" (the
// special-characters preset has one) could start a tag and swallow what follows.
void PreviewPanel::showFamily(const QString &family)
{
    if (family.isEmpty())
        return;
    // The face first: the view lays its text out again for the new font at once.
    m_typography.showFamily(family, sampleText());
    SampleTextView *view = m_widgets.view;
    view->setFont(familyFont(family, m_widgets.size->value()));
    view->setTextFormat(Qt::PlainText);
    view->setText(sampleText());
    fitHeight();
}

int PreviewPanel::pointSize() const
{
    return m_widgets.size->value();
}

// The view keeps its height, so the panels below do not jump while no family shows.
void PreviewPanel::showNothing()
{
    m_widgets.view->setText(QString());
}

void PreviewPanel::showSizeLabel(int size)
{
    m_widgets.sizeLabel->setText(QCoreApplication::translate("MainWindow", "字号: %1").arg(size));
}

void PreviewPanel::changeSize(int step)
{
    m_widgets.size->setValue(m_widgets.size->value() + step);
}

void PreviewPanel::resetSize()
{
    m_widgets.size->setValue(settings::DefaultPreviewFontSize);
}

QStringList PreviewPanel::presetPreviews() const
{
    QStringList previews;
    for (int i = 0; i < m_widgets.presets->count(); ++i)
        previews << m_widgets.presets->itemData(i, Qt::UserRole).toString();
    return previews;
}

TypographySettings PreviewPanel::typography() const
{
    return m_typography.settings();
}

QString PreviewPanel::typedText() const
{
    const QString text = m_widgets.text->text();
    return text == m_widgets.presets->currentData(Qt::UserRole).toString() ? QString() : text;
}

QString PreviewPanel::sampleText() const
{
    const QString typed = m_widgets.text->text();
    if (!typed.isEmpty())
        return typed;
    return m_widgets.presets->currentData(Qt::UserRole).toString();
}

// Measured by the view's own layout, which wraps and draws exactly what it measures. A view that
// draws in the background gives the height of what it shows, and is asked again once the text
// as it stands has been drawn.
void PreviewPanel::fitHeight()
{
    SampleTextView *view = m_widgets.view;
    view->setMinimumHeight(view->textHeight(view->width()) + 20);
}

} // namespace quillary
