#include "charmapdialog.h"

#include "core/familyfont.h"
#include "core/typography.h"
#include "widgets/glyphinspector.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

// Whether the font the database chose is the family asked for, not a substitute. A name with a
// foundry ("Name [foundry]") is reported without it.
bool isOwnFamily(const QString &requested, const QString &chosen)
{
    if (requested.compare(chosen, Qt::CaseInsensitive) == 0)
        return true;
    return requested.endsWith(QLatin1Char(']'))
           && requested.startsWith(chosen + QLatin1String(" ["), Qt::CaseInsensitive);
}

QString codePointText(char32_t codePoint)
{
    return QStringLiteral("U+") + QStringLiteral("%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
}

// A range menu entry: the blocks' names, their range and how many characters the family has in
// it, "Greek And Coptic · U+0370–U+03FF (25)".
QString rangeEntry(const QString &names, char32_t first, char32_t last, qsizetype count)
{
    return QStringLiteral("%1 · %2–%3 (%4)")
        .arg(names, codePointText(first), codePointText(last))
        .arg(count);
}

// The share of a cell's height the glyph's font takes: with a line's ascent and descent, most
// faces' tallest glyphs then nearly touch the cell's edges.
constexpr qreal GlyphShare = 0.62;
constexpr int MinimumCell = 24;

} // namespace

CharMapDialog::CharMapDialog(const QString &family, const QString &title, QWidget *parent)
    : QDialog(parent), m_family(family)
{
    setObjectName(QStringLiteral("charMapDialog"));
    setWindowTitle(title);
    resize(800, 600);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_blockSelector = new QComboBox(this);
    m_blockSelector->setObjectName(QStringLiteral("charMapBlock"));
    m_blockSelector->setAccessibleName(tr("Unicode 区块"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("charMapSearch"));
    m_search->setPlaceholderText(tr("字符、U+4E00 或名称"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("搜索字符"));
    m_search->setAccessibleDescription(tr("输入字符、U+4E00 形式的码位或字符名称"));
    bar->addWidget(m_blockSelector, 1);
    bar->addWidget(m_search, 1);
    auto *inspect = new QAction(tr("字形检查…"), this);
    inspect->setObjectName(QStringLiteral("glyphInspectorAction"));
    auto *inspectButton = new QToolButton(this);
    inspectButton->setObjectName(QStringLiteral("glyphInspectorButton"));
    inspectButton->setDefaultAction(inspect);
    bar->addWidget(inspectButton);
    connect(inspect, &QAction::triggered, this, &CharMapDialog::inspectGlyphs);
    layout->addLayout(bar);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("charMapTable"));
    m_table->setAccessibleName(tr("字符表"));
    m_table->setAccessibleDescription(tr("方向键移动当前字符，双击或 Ctrl+C 复制"));
    m_table->setColumnCount(charmap::GridSize);
    m_table->setRowCount(charmap::GridSize);
    const QStringList headers = charmap::headerLabels();
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setVerticalHeaderLabels(headers);
    // A double click copies the character, so it must not open an editor on the cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns share the width; rows are as high as a column is wide. The vertical scroll bar
    // stays, so that its coming and going cannot change the width the cells are sized from.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setMinimumSectionSize(MinimumCell);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_table);

    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("charMapDetails"));
    m_details->setTextFormat(Qt::PlainText);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_details);

    auto *copy = new QAction(tr("复制字符"), m_table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(copy);
    connect(copy, &QAction::triggered, this, &CharMapDialog::copyCurrent);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (const QTableWidgetItem *item = m_table->item(row, column))
            QGuiApplication::clipboard()->setText(item->text());
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, &CharMapDialog::showDetails);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CharMapDialog::fillVisibleRows);
    m_table->viewport()->installEventFilter(this);

    readCharacters();
    fillBlockSelector();
    showView(0);
    connect(m_blockSelector, &QComboBox::currentIndexChanged, this, &CharMapDialog::showView);
    connect(m_search, &QLineEdit::textChanged, this, &CharMapDialog::search);
}

// QFontMetrics::inFont also counts characters that fallback fonts would draw, which would fill
// a symbol font's map with borrowed letters; the raw font is the family's own primary font and
// answers for its character map alone.
void CharMapDialog::readCharacters()
{
    m_font = familyFont(m_family, 12);
    m_cellFont = m_font;
    // A family the database only substitutes would show another font's characters under this
    // family's name, so such a map stays empty. The name tells, not QFont::exactMatch(), which
    // also fails for a bitmap face that has no strike of the requested size.
    m_ownFont = isOwnFamily(m_family, QFontInfo(m_font).family());
    if (!m_ownFont)
        return;

    const QRawFont raw = QRawFont::fromFont(m_font);
    // The font engine answers yes for a no-break space the font lacks (it draws the space
    // instead), so the cmap decides which characters are candidates at all, and the engine
    // confirms each. A font without a cmap table the toolkit can read is asked code point by
    // code point across the Basic Multilingual Plane.
    QList<char32_t> candidates = charmap::cmapCharacters(raw.fontTable("cmap"));
    if (candidates.isEmpty()) {
        for (char32_t c = charmap::FirstDrawable; c <= 0xFFFF; ++c) {
            if (!QChar::isSurrogate(c) && c != QChar::Nbsp)
                candidates.append(c);
        }
    }
    m_characters.reserve(candidates.size());
    for (const char32_t c : std::as_const(candidates)) {
        if (c >= char32_t(charmap::FirstDrawable) && raw.supportsCharacter(uint(c)))
            m_characters.append(c);
    }
    m_blocks = charmap::blocksOf(m_characters);
}

void CharMapDialog::fillBlockSelector()
{
    const auto openingEnd = std::upper_bound(m_characters.cbegin(), m_characters.cend(),
                                             charmap::OpeningLast);
    const qsizetype opening = openingEnd - m_characters.cbegin();
    const QString openingBlocks = QStringLiteral("%1, %2").arg(
        charmap::blockOf(charmap::OpeningFirst).name, charmap::blockOf(charmap::OpeningLast).name);
    m_blockSelector->addItem(
        rangeEntry(openingBlocks, charmap::OpeningFirst, charmap::OpeningLast, opening));
    for (const charmap::Block &block : std::as_const(m_blocks))
        m_blockSelector->addItem(rangeEntry(block.name, block.first, block.last, block.count));
}

bool CharMapDialog::hasCharacter(char32_t codePoint) const
{
    return std::binary_search(m_characters.cbegin(), m_characters.cend(), codePoint);
}

char32_t CharMapDialog::codePointAt(int row, int column) const
{
    return m_first + char32_t(charmap::codePointAt(row, column));
}

void CharMapDialog::showView(int index)
{
    if (index <= 0 || index > m_blocks.size()) {
        m_first = charmap::OpeningFirst;
        m_last = charmap::OpeningLast;
    } else {
        const charmap::Block &block = m_blocks.at(index - 1);
        m_first = block.first & ~char32_t(0xF);
        m_last = block.last | char32_t(0xF);
    }
    const int rows = int((m_last - m_first + 1) / charmap::GridSize);

    m_table->clearContents();
    m_table->setRowCount(rows);
    QStringList labels;
    labels.reserve(rows);
    for (int row = 0; row < rows; ++row)
        labels << charmap::rowLabel(m_first + char32_t(row * charmap::GridSize));
    m_table->setVerticalHeaderLabels(labels);
    m_filledRows = QBitArray(rows);
    m_table->scrollToTop();
    m_details->clear();

    if (index <= 0) {
        for (int row = 0; row < rows; ++row)
            fillRow(row);
    } else {
        fillVisibleRows();
    }
}

void CharMapDialog::fillRow(int row)
{
    if (row < 0 || row >= m_filledRows.size() || m_filledRows.testBit(row))
        return;
    m_filledRows.setBit(row);
    if (!m_ownFont)
        return;
    const char32_t rowFirst = m_first + char32_t(row * charmap::GridSize);
    auto it = std::lower_bound(m_characters.cbegin(), m_characters.cend(), rowFirst);
    for (; it != m_characters.cend() && *it < rowFirst + charmap::GridSize; ++it) {
        const char32_t code = *it;
        auto *cell = new QTableWidgetItem(QString::fromUcs4(&code, 1));
        cell->setFont(m_cellFont);
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setToolTip(charmap::toolTip(int(code)));
        // A screen reader reads the character with its name; a lone letter or mark is easily
        // misheard, and an unusual one may have no spoken form at all.
        cell->setData(Qt::AccessibleTextRole,
                      QStringLiteral("%1 %2").arg(cell->text(), charmap::characterName(code)));
        cell->setData(Qt::AccessibleDescriptionRole, codePointText(code));
        m_table->setItem(row, int(code - rowFirst), cell);
    }
}

// Only the rows on screen get cells; the rest wait until they are scrolled to.
void CharMapDialog::fillVisibleRows()
{
    const int rows = m_table->rowCount();
    if (rows == 0)
        return;
    int top = m_table->rowAt(0);
    if (top < 0)
        top = 0;
    int bottom = m_table->rowAt(m_table->viewport()->height() - 1);
    if (bottom < 0)
        bottom = std::min(rows - 1, top + 64);
    for (int row = top; row <= bottom; ++row)
        fillRow(row);
}

bool CharMapDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        fitCells();
        fillVisibleRows();
    }
    return QDialog::eventFilter(watched, event);
}

// The cell size follows the viewport's width, not the header's sections, which the header sets
// only after this resize has been handled.
void CharMapDialog::fitCells()
{
    const int cell = std::max(MinimumCell, m_table->viewport()->width() / charmap::GridSize);
    if (cell == m_cellSize)
        return;
    m_cellSize = cell;
    m_table->verticalHeader()->setDefaultSectionSize(cell);
    m_cellFont = m_font;
    m_cellFont.setPixelSize(std::max(8, int(cell * GlyphShare)));
    for (int row = 0; row < m_filledRows.size(); ++row) {
        if (!m_filledRows.testBit(row))
            continue;
        for (int column = 0; column < charmap::GridSize; ++column) {
            if (QTableWidgetItem *item = m_table->item(row, column))
                item->setFont(m_cellFont);
        }
    }
}

bool CharMapDialog::goTo(char32_t codePoint)
{
    if (!hasCharacter(codePoint))
        return false;
    if (codePoint < m_first || codePoint > m_last) {
        int index = 0;
        if (codePoint > charmap::OpeningLast) {
            const auto block = std::find_if(m_blocks.cbegin(), m_blocks.cend(),
                                            [codePoint](const charmap::Block &b) {
                                                return codePoint >= b.first && codePoint <= b.last;
                                            });
            if (block == m_blocks.cend())
                return false;
            index = int(block - m_blocks.cbegin()) + 1;
        }
        m_blockSelector->setCurrentIndex(index);
    }
    const int row = int((codePoint - m_first) / charmap::GridSize);
    const int column = int((codePoint - m_first) % charmap::GridSize);
    fillRow(row);
    m_table->setCurrentCell(row, column);
    if (QTableWidgetItem *item = m_table->item(row, column))
        m_table->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    fillVisibleRows();
    return true;
}

void CharMapDialog::search(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    const std::optional<char32_t> found = charmap::findCharacter(m_characters, text);
    if (!found || !goTo(*found))
        m_details->setText(tr("未找到匹配的字符"));
}

void CharMapDialog::showDetails()
{
    const int row = m_table->currentRow();
    const int column = m_table->currentColumn();
    if (row < 0 || column < 0) {
        m_details->clear();
        return;
    }
    const char32_t code = codePointAt(row, column);
    m_details->setText(tr("%1  %2  |  区块: %3  |  UTF-8: %4")
                           .arg(codePointText(code), charmap::characterName(code),
                                charmap::blockOf(code).name, charmap::utf8Bytes(code)));
}

void CharMapDialog::setInspectorContext(const QMap<QString, float> &axes,
                                        const QStringList &families)
{
    m_inspectorAxes = axes;
    m_inspectorFamilies = families;
}

// Opens on the current cell's glyph, so a character found here is looked at closely there.
void CharMapDialog::inspectGlyphs()
{
    GlyphInspector inspector(regularFaceFile(m_family), m_family, m_inspectorAxes, this);
    inspector.setOverlayFamilies(m_inspectorFamilies);
    const int row = m_table->currentRow();
    const int column = m_table->currentColumn();
    if (row >= 0 && column >= 0 && m_table->item(row, column))
        inspector.selectCharacter(codePointAt(row, column));
    inspector.exec();
}

void CharMapDialog::copyCurrent()
{
    if (const QTableWidgetItem *item = m_table->currentItem())
        QGuiApplication::clipboard()->setText(item->text());
}

} // namespace quillary
