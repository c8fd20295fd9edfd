#ifndef QUILLARY_SIMILARFONTSDIALOG_H
#define QUILLARY_SIMILARFONTSDIALOG_H

#include "core/classification.h"
#include "core/similarity/similarfonts.h"
#include "core/similarity/similarrank.h"
#include "core/typography.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class QTreeView;

namespace quillary {

class ChosenFamilySample;
class DrawnTextLabel;
class FamilyPictures;
class RankedFamiliesModel;

// The reason of a ranked family as the user reads it, in the window's catalogue ("字重相同，字宽
// 相近，同类: 无衬线字体"): the agreements in a fixed order (weight, width, x-height, contrast,
// slant), then the shared category in categoryText's words, joined. NotMeasured is not a reason:
// closenessText says it.
QString similarityReasonText(SimilarityReasons reasons, const QString &categoryText = QString());

// The closeness figure of a ranked family ("92%"), or "未测量" for a family whose look could not
// be read.
QString closenessText(const RankedFamily &ranked);

// What the dialog draws its pictures with.
struct SimilarSamples
{
    // The preview's text as the user typed it: every family draws it (its first line). Empty:
    // each draws "Hamburgefonstiv", or a few letters of the script it shares with the chosen
    // family when it does not write Latin.
    QString typedText;
    // The face a family is drawn in, from its file.
    std::function<FaceFile(const QString &)> faceFile = &regularFaceFile;
    // A category in the interface language's words.
    std::function<QString(FontCategory)> categoryText;
};

// The result of a similar-font search: a heading, the chosen family's own sample, the closest
// families each drawn in itself (its name and a short sample, with its reason and closeness
// figure), the whole ranked list in place of the closest ones behind a "full list" button, and
// a button that asks for the families to be shown in the main list.
//
// Every family is drawn from the outlines of its own file (FaceText), never through the
// toolkit's font engine for that family, and only the rows in view are drawn: opening the
// dialog costs the same for ten families as for fifty thousand. The heading and notes are drawn
// here, run by run, in faces GlyphFallback chooses; button texts get a font whose own face has
// all of them (wholeTextFont). Both lists are item views whose model gives the family name in
// column 0, the reason in column 1 and the closeness in column 2, in rank order; each row's
// accessible text joins the three.
class SimilarFontsDialog : public QDialog
{
    Q_OBJECT

public:
    // The most families the dialog lists before the full list is asked for.
    static constexpr int Shown = SimilarFontsShown;

    explicit SimilarFontsDialog(QWidget *parent = nullptr);
    ~SimilarFontsDialog() override;

    // family: the family searched from; heading: its translated heading (trailing line breaks
    // are dropped); ranked: the ranking's result, in that order.
    void setResult(const QString &family, const QString &heading,
                   const QList<RankedFamily> &ranked, const SimilarSamples &samples = {});

    // The families "show in list" asks for: the family searched from, then the closest ones
    // (at most Shown) in their order, each once. Every other family is ranked, so the whole
    // ranking would show the whole list again.
    QStringList familiesToShow() const;

signals:
    // The user chose to see families (familiesToShow()) in the main list; the dialog closes.
    void showInListRequested(const QStringList &families);

private:
    void showFullList(bool shown);

    QString m_family;
    QList<RankedFamily> m_ranked;
    std::unique_ptr<FamilyPictures> m_pictures;
    DrawnTextLabel *m_heading = nullptr;
    ChosenFamilySample *m_chosen = nullptr;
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
