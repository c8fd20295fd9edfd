#ifndef QUILLARY_COLLECTIONDIALOG_H
#define QUILLARY_COLLECTIONDIALOG_H

#include "core/collections.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace quillary {

// Edits a collection: its name, and its rule as rows (what a family must have, and the value:
// a text, tags separated by commas, a language key, a property or category number, or
// "true"/"false"), joined by "all" or "any". Rows whose value a field cannot take are refused
// with the OK button, which stays disabled until every row reads.
class CollectionDialog : public QDialog
{
    Q_OBJECT

public:
    CollectionDialog(const Collection &collection, QWidget *parent = nullptr);

    QString name() const;
    // The rule as the rows say; nullopt while a row does not read.
    std::optional<CollectionRule> rule() const;

private:
    void addRow(const CollectionCondition &condition);
    void check();

    QLineEdit *m_name;
    QComboBox *m_join;
    QTableWidget *m_rows;
};

} // namespace quillary

#endif // QUILLARY_COLLECTIONDIALOG_H
