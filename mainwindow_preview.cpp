#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/classification.h"
#include "core/familyfacts.h"
#include "core/familyfont.h"
#include "core/glyphfallback.h"
#include "core/tagstore.h"
#include "widgets/sampletextview.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidgetItem>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <iterator>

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

// The size range of a face, as the font database lists it: the family's real sizes for a
// bitmap face, the toolkit's standard sizes for a scalable one. An unknown name is described by
// its substitute, like the panel's metric lines.
QList<int> sizeRangeOf(const quillary::FaceFigures &face)
{
    QList<int> sizes = QFontDatabase::pointSizes(face.family, face.styleName);
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    return sizes;
}

} // namespace

// While currentIndexChanged is connected, clear() selects -1 (emptying the text box) and the
// first insertion selects 0, so a refill always ends with the first preset and its text.
void MainWindow::initPresetComboBox()
{
    ui->presetComboBox->clear();
    for (const PresetText &preset : presetTexts) {
        ui->presetComboBox->insertItem(ui->presetComboBox->count(), QIcon(), tr(preset.display),
                                       tr(preset.preview));
    }
}

void MainWindow::onTextChanged()
{
    QListWidgetItem *current = ui->fontList->currentItem();
    if (!current)
        return;

    const QString text = sampleText();
    const QFont font = quillary::familyFont(current->text(), ui->fontSizeSlider->value());

    // The sample is plain text: as rich text its line feeds would be white space and a "<"
    // (the special-characters preset has one) could start a tag and swallow what follows.
    ui->previewLabel->setFont(font);
    ui->previewLabel->setTextFormat(Qt::PlainText);
    ui->previewLabel->setText(text);
    fitPreviewHeight();
}

// Measured by the view's own layout, which wraps and draws exactly what it measures. A view that
// draws in the background gives the height of what it shows, and is asked again once the text
// as it stands has been drawn.
void MainWindow::fitPreviewHeight()
{
    ui->previewLabel->setMinimumHeight(ui->previewLabel->textHeight(ui->previewLabel->width())
                                       + 20);
}

void MainWindow::onFontSizeChanged(int size)
{
    ui->fontSizeLabel->setText(tr("字号: %1").arg(size));
    onTextChanged();
}

// Overwrites whatever was typed. setText emits textChanged when the text differs, so the preview
// may be rebuilt twice; both rebuilds give the same result.
void MainWindow::onPresetTextSelected(int index)
{
    ui->textEdit->setText(ui->presetComboBox->itemData(index, Qt::UserRole).toString());
    onTextChanged();
}

void MainWindow::onFontSelected(QListWidgetItem *item)
{
    if (!item)
        return;
    updateFontInfo(item->text());
    onTextChanged();
}

// Refilling the presets runs the preset slot, which overwrites the text box; everything the
// user had is saved first and put back afterwards, the sample text untranslated.
void MainWindow::updateMenuLanguage()
{
    const QString searchText = ui->searchEdit->text();
    const QListWidgetItem *current = ui->fontList->currentItem();
    const QString family = current ? current->text() : QString();
    const QString sample = ui->textEdit->text();
    const int size = ui->fontSizeSlider->value();
    const int presetIndex = ui->presetComboBox->currentIndex();

    setupMainMenu();
    initPresetComboBox();

    if (presetIndex >= 0 && presetIndex < ui->presetComboBox->count())
        ui->presetComboBox->setCurrentIndex(presetIndex);
    ui->searchEdit->setText(searchText);
    ui->textEdit->setText(sample);
    ui->fontSizeSlider->setValue(size);

    if (!family.isEmpty()) {
        const QList<QListWidgetItem *> matches = ui->fontList->findItems(family, Qt::MatchExactly);
        if (!matches.isEmpty()) {
            ui->fontList->setCurrentItem(matches.first());
            onFontSelected(matches.first());
        }
    }
}

void MainWindow::updateFontInfo(const QString &family)
{
    // From the family's file where it can be read: a font engine costs a fontconfig match over
    // every installed face, and the preview builds the one at its own size anyway.
    const quillary::FaceFigures face = m_familyFacts->figures(family);
    const QList<int> sizes = sizeRangeOf(face);
    const auto [smallest, largest] = std::minmax_element(sizes.cbegin(), sizes.cend());

    QString info;
    info += tr("字体家族: %1\n").arg(family);
    info += tr("样式: %1\n").arg(fontStyleName(family));
    info += tr("字号范围: %1 - %2\n").arg(*smallest).arg(*largest);
    info += tr("行高: %1\n").arg(face.metrics.height);
    // The same figures as the category: a bitmap face's widths come from its own glyphs.
    const bool fixedWidth = face.metrics.averageCharWidth == face.metrics.maxWidth;
    info += tr("固定宽度: %1\n").arg(fixedWidth ? tr("是") : tr("否"));
    info += tr("ascent: %1, descent: %2\n").arg(face.metrics.ascent).arg(face.descent);

    const QSet<QString> tags = tagsOfRow(family);
    if (!tags.isEmpty()) {
        QStringList tagList;
        for (const QString &tag : tags)
            tagList.append(quillary::displayedTag(tag));
        info += tr("标签: %1\n").arg(tagList.join(QStringLiteral(", ")));
    }
    const auto file = m_installedFontFiles.constFind(family);
    if (file != m_installedFontFiles.constEnd())
        info += tr("文件位置: %1\n").arg(*file);

    info += tr("分类: %1\n").arg(classifyFont(family));
    info += languageInfoLine(family);

    ui->infoTextEdit->setPlainText(info);
    markFallbackRuns(ui->infoTextEdit);
}

// Names and tags in scripts the panel's font lacks get the face chosen for their characters, run
// by run, so the toolkit never searches every family for one; the text itself stays as it is.
void MainWindow::markFallbackRuns(QTextEdit *edit)
{
    QTextDocument *document = edit->document();
    const QString text = document->toPlainText();
    const QFont font = document->defaultFont();
    for (const QTextLayout::FormatRange &range : quillary::fallbackText(text, font).formats) {
        if (range.format.font().families() == font.families())
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontFamilies(range.format.font().families());
        cursor.mergeCharFormat(format);
    }
}

// The sample text of the preview and the comparison dialog: what the user typed, or the current
// preset's text while the box is empty.
QString MainWindow::sampleText() const
{
    const QString typed = ui->textEdit->text();
    if (!typed.isEmpty())
        return typed;
    return ui->presetComboBox->currentData(Qt::UserRole).toString();
}
