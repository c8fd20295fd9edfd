#ifndef QUILLARY_FAMILYDESCRIPTIONS_H
#define QUILLARY_FAMILYDESCRIPTIONS_H

#include "core/classification.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quillary {

class AppearanceIndex;
class FamilyFacts;

// A family's category and style in the words of the interface language. The rules live in
// core; here they only get their words. The category is what the glyphs of the family's
// regular face show (its appearance); only a family whose face cannot be read falls back to the
// figures of the facts.
class FamilyDescriptions
{
public:
    FamilyDescriptions(FamilyFacts &facts, AppearanceIndex &appearances)
        : m_facts(facts)
        , m_appearances(appearances)
    {
    }

    FontCategory categoryOf(const QString &family);
    QString category(const QString &family) { return categoryText(categoryOf(family)); }
    static QString categoryText(FontCategory category);
    // Describes the face that familyFont(family) really gets: "常规", or "粗体" and/or "斜体".
    QString style(const QString &family);

    // Works out the category and style of every family that has none yet, before a pass that
    // needs them all. Families the file reader declines cost a font engine each (tens of
    // milliseconds on a Chinese desktop), so the work runs in slices behind a progress dialog
    // once it gets long. False when the user cancelled.
    bool measureAll(QWidget *parent, const QStringList &families);

    FamilyFacts &facts() { return m_facts; }
    AppearanceIndex &appearances() { return m_appearances; }

private:
    FamilyFacts &m_facts;
    AppearanceIndex &m_appearances;
};

} // namespace quillary

#endif
