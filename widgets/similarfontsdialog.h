#ifndef QUILLARY_SIMILARFONTSDIALOG_H
#define QUILLARY_SIMILARFONTSDIALOG_H

#include "core/similarity/similarfonts.h"
#include "core/similarity/similarrank.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeView;

namespace quillary {

class DrawnTextLabel;
class RankedFamiliesModel;

// The reason of a ranked family as the user reads it, in the window's catalogue ("字重相同，字宽
// 相近"): the agreements in a fixed order (weight, width, x-height, contrast, slant), joined.
QString similarityReasonText(SimilarityReasons reasons);

// The result of a similar-font search: a heading, the closest families each with its reason,
// the whole ranked list behind a details button, and a button that asks for the families to be
// shown in the main list.
//
// Family names come from font files: they are shown as plain text, and never drawn through the
// toolkit's own glyph fallback, which checks every installed family against every other and
// freezes the dialog for seconds on large collections when a name (or the heading around it)
// has a character the window's font lacks. The heading and notes are drawn here, run by run, in
// faces GlyphFallback chooses; the lists draw through FamilyItemDelegate; button texts get a
// font whose own face has all of them (wholeTextFont). Rows of the full list are laid out only
// when shown, so opening the dialog costs the same for ten families as for fifty thousand.
class SimilarFontsDialog : public QDialog
{
    Q_OBJECT

public:
    // The most families the dialog lists above its details.
    static constexpr int Shown = SimilarFontsShown;

    explicit SimilarFontsDialog(QWidget *parent = nullptr);
    ~SimilarFontsDialog() override;

    // family: the family searched from; heading: its translated heading (trailing line breaks
    // are dropped); ranked: rankSimilarFamilies()'s result, in that order.
    void setResult(const QString &family, const QString &heading,
                   const QList<RankedFamily> &ranked);

    // The families "show in list" asks for: the family searched from, then the ranked ones in
    // their order, each once.
    QStringList familiesToShow() const;

signals:
    // The user chose to see families (familiesToShow()) in the main list; the dialog closes.
    void showInListRequested(const QStringList &families);

private:
    void toggleDetails(bool shown);

    QString m_family;
    QList<RankedFamily> m_ranked;
    DrawnTextLabel *m_heading = nullptr;
    DrawnTextLabel *m_moreNote = nullptr;
    QTreeView *m_closest = nullptr;
    QTreeView *m_details = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QPushButton *m_showInList = nullptr;
    RankedFamiliesModel *m_closestModel = nullptr;
    RankedFamiliesModel *m_allModel = nullptr;
};

} // namespace quillary

#endif // QUILLARY_SIMILARFONTSDIALOG_H
