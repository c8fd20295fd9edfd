#ifndef QUILLARY_CHARMAPDIALOG_H
#define QUILLARY_CHARMAPDIALOG_H

#include "core/charmap.h"

#include <QBitArray>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quillary {

// The characters of one family: the opening view of U+0000 to U+00FF as a 16 x 16 grid, and
// each Unicode block the family covers, 16 code points to a row. Characters come from the
// family's own font (its cmap, as the font engine answers for it), never from fallback fonts.
//
// A block can hold tens of thousands of characters, so a block view makes its cells only as
// their rows scroll into view; the opening view is small and made whole. The 16 columns share
// the table's width, cells are square and their glyphs fill them, so all grow with the dialog.
class CharMapDialog : public QDialog
{
    Q_OBJECT

public:
    CharMapDialog(const QString &family, const QString &title, QWidget *parent);

    // The family's characters, ascending.
    const QList<char32_t> &characters() const { return m_characters; }

    // Shows the view that holds codePoint and selects its cell; false when no view has it.
    bool goTo(char32_t codePoint);

    // What the glyph inspector opened from here starts with: axis values by tag, and the
    // families it offers to overlay.
    void setInspectorContext(const QMap<QString, float> &axes, const QStringList &families);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readCharacters();
    void fillBlockSelector();
    void showView(int index);
    void fillVisibleRows();
    void fillRow(int row);
    void fitCells();
    void showDetails();
    void search(const QString &text);
    void copyCurrent();
    void inspectGlyphs();
    bool hasCharacter(char32_t codePoint) const;
    char32_t codePointAt(int row, int column) const;

    QString m_family;
    QFont m_font;
    // The cells' font: the family's, sized to fill a cell.
    QFont m_cellFont;
    int m_cellSize = 0;
    bool m_ownFont = false;
    QList<char32_t> m_characters;
    QList<charmap::Block> m_blocks;

    // The view shown: its first code point, its number of rows and which rows have their cells.
    char32_t m_first = charmap::OpeningFirst;
    char32_t m_last = charmap::OpeningLast;
    QBitArray m_filledRows;

    QComboBox *m_blockSelector = nullptr;
    QLineEdit *m_search = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_details = nullptr;
    QMap<QString, float> m_inspectorAxes;
    QStringList m_inspectorFamilies;
};

} // namespace quillary

#endif // QUILLARY_CHARMAPDIALOG_H
