#ifndef QUILLARY_FAMILYLIST_H
#define QUILLARY_FAMILYLIST_H

#include "core/familysearch.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class QListWidget;
class QListWidgetItem;

namespace quillary {

// A row's data: true on the row of a family disabled for every program.
inline constexpr int DisabledFamilyRole = Qt::UserRole + 40;

class FamilyTags;
class StatusLine;

// The font list: one row per family the font database lists, favourites drawn in blue with a
// star, and the search index over the rows' names. A family that two foundries provide is
// listed once per foundry, "family [foundry]"; tags and favourites kept under the plain name
// belong to each of those rows.
//
// The panels follow the list's current row, however it moved: currentFamilyChanged() is the one
// signal they listen to.
class FamilyList : public QObject
{
    Q_OBJECT

public:
    FamilyList(QListWidget *list, const FamilyTags &tags, StatusLine &status,
               QObject *parent = nullptr);

    // The list's look, its delegate and its selection; once, after the form is built.
    void setUp();

    // Rebuilds every row from the font database and returns the listed families, in row order.
    // Tags, favourites and the registry are untouched; the current row is row 0, chosen
    // without a refresh of the panels (the caller decides what they show first).
    QStringList load();

    QListWidget *widget() const { return m_list; }
    // The family of the current row; empty without one.
    QString currentFamily() const;
    // The families of the selected rows, in selection order.
    QStringList selectedFamilies() const;
    // The family of every row, hidden ones too.
    QStringList families();
    bool contains(const QString &family) const;
    // Makes family's row current (and refreshes the panels); false when it is not listed.
    bool selectFamily(const QString &family);

    // The rows' names prepared for the search box, checked against the rows themselves.
    FamilySearchIndex &searchIndex();
    // Hides and shows rows as shown says, touching only rows whose state changes.
    void applyVisibility(const QList<bool> &shown);
    // A hidden current row gives way to the first shown row, or to none when no row shows:
    // the panels never describe a family the list hides. With refresh, the panels follow at
    // once (currentFamilyChanged, empty for none); without, the caller shows what it wants.
    // True when the current row changed.
    bool keepCurrentShown(bool refresh);

    QString plainFamilyOfRow(const QString &row) const;
    bool isFavoriteRow(const QString &row) const;
    QSet<QString> tagsOfRow(const QString &row) const;
    // The tag map as the rows see it: a row of a family split by foundry also has the tags
    // kept under the plain family name.
    QMap<QString, QSet<QString>> rowTags() const;

    // The families disabled for every program: their rows are dimmed and marked, and made
    // even when the font database does not list them. Taken with the next load().
    void setDisabledFamilies(const QSet<QString> &families);
    bool isDisabledRow(const QString &row) const;

    // Whether each row shows its family's name drawn in the family's own face; off, every row
    // is drawn in the interface font. While held, those names are not drawn yet (the window's
    // first paint comes first).
    void setOwnFontNames(bool on);
    bool ownFontNames() const;
    void holdOwnFontNames(bool held);

    // Brings every row's favourite mark in line with the store.
    void updateFavoriteMarks();
    void markFavorite(QListWidgetItem *item);

signals:
    // The family of the new current row; empty when no row is current (every row hidden).
    void currentFamilyChanged(const QString &family);

private:
    void scheduleRefresh();
    void refreshNow();
    void onItemClicked(QListWidgetItem *item);
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    // The shown row nearest to row: the first at or after it, else the last before it; -1 for
    // none.
    int nearestShownRow(int row) const;

    QListWidget *m_list;
    const FamilyTags &m_tags;
    StatusLine &m_status;
    FamilySearchIndex m_search;
    // Rows of the list that show one foundry's share of a family, to the plain family name.
    QHash<QString, QString> m_foundrySplitRows;
    QSet<QString> m_disabled;
    // At most one refresh of the panels waits at any time, however fast the current row moves.
    QTimer m_refresh;
};

} // namespace quillary

#endif
