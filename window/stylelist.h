#ifndef QUILLARY_STYLELIST_H
#define QUILLARY_STYLELIST_H

#include "core/disabledstyles.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace quillary {

class FamilyFacts;
class StatusLine;

// The styles of the current family under the information panel, one checkable row per face
// (style and file); a face unchecked is turned off for every program through its own rejectfont
// rule (disabledstyles.h), checked again it comes back. This program keeps drawing the face, as
// it does for disabled families; programs started afterwards no longer see it. The font list's
// row of a family with styles off says how many in its tooltip ("2/4 样式已停用").
class StyleList : public QObject
{
    Q_OBJECT

public:
    // reloadList builds the list anew: when a family's last style goes off, or its first comes
    // back, the family's row changes between enabled and disabled.
    StyleList(QListWidget *styles, QListWidget *fontList, FamilyFacts &facts, StatusLine &status,
              std::function<void()> reloadList, QObject *parent = nullptr);

    // Lists family's faces; an empty family empties the list.
    void showFamily(const QString &family);
    // After a list build: the rows of families with styles off say so.
    void markRows();
    // Every style of these families on again (the family's Enable).
    void enableAll(const QStringList &families);
    // The families every style of which is off: they read as disabled.
    QSet<QString> fullyOffFamilies();

private:
    struct Face
    {
        QString style;
        QString file;
        int index = 0;
        bool inCollection = false;
    };
    // The family's faces: those fontconfig lists and those turned off (which it no longer lists).
    QList<Face> facesOf(const QString &family, const QList<DisabledStyle> &off);
    void onItemChanged(QListWidgetItem *item);
    void markRow(const QString &family, const QList<DisabledStyle> &off);

    QListWidget *m_styles;
    QListWidget *m_fontList;
    FamilyFacts &m_facts;
    StatusLine &m_status;
    std::function<void()> m_reloadList;
    QString m_family;
};

} // namespace quillary

#endif // QUILLARY_STYLELIST_H
