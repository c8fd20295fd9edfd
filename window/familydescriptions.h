#ifndef QUILLARY_FAMILYDESCRIPTIONS_H
#define QUILLARY_FAMILYDESCRIPTIONS_H

#include "core/classification.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quillary {

class FamilyFacts;

// A family's category and style in the words of the interface language. The rule lives in
// core (classification); here it only gets its words. The figures come from the facts, once
// per family.
class FamilyDescriptions
{
public:
    explicit FamilyDescriptions(FamilyFacts &facts) : m_facts(facts) {}

    QString category(const QString &family);
    // A category in the words of the interface language ("无衬线字体").
    static QString categoryText(FontCategory category);
    // Describes the face that familyFont(family) really gets: "常规", or "粗体" and/or "斜体".
    QString style(const QString &family);

    // Works out the category and style of every family that has none yet, before a pass that
    // needs them all. Families the file reader declines cost a font engine each (tens of
    // milliseconds on a Chinese desktop), so the work runs in slices behind a progress dialog
    // once it gets long. False when the user cancelled.
    bool measureAll(QWidget *parent, const QStringList &families);

    FamilyFacts &facts() { return m_facts; }

private:
    FamilyFacts &m_facts;
};

} // namespace quillary

#endif
