#ifndef QUILLARY_FAMILYDISABLING_H
#define QUILLARY_FAMILYDISABLING_H

#include "window/disablecommands.h"

#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QWidget;

namespace quillary {

class DisabledFontFiles;
class FamilyFacts;
class FamilyList;
class StatusLine;

// Disabling and enabling families for every program and the font doctor, as the user gives the
// commands: which families they apply to, the question before a language loses its last
// family, the doctor's dialog, and the warning when the rule file cannot be written. The work
// itself is DisableCommands'. language is always the interface's, which the window font must
// go on writing.
class FamilyDisabling
{
public:
    FamilyDisabling(QWidget *window, const QListWidget *list, DisabledFontFiles &disabled,
                    FamilyList &families, FamilyFacts &facts, StatusLine &status,
                    std::function<void()> reloadList);

    void disableChosen(const QString &language);
    void enableChosen(const QString &language);
    void runDoctor(const QString &language);
    // Removes the rule of a family about to be uninstalled, so that the rebuilt list no longer
    // keeps a row for it.
    void forget(const QString &family);

private:
    // The selected families that show, or the current one when none is selected.
    QStringList chosenFamilies() const;
    // Warns of a problem with the rule file; nothing when text is empty.
    void warnOfRuleFile(const QString &text, QWidget *parent = nullptr);

    QWidget *m_window;
    const QListWidget *m_list;
    const FamilyList &m_families;
    DisableCommands m_commands;
};

} // namespace quillary

#endif // QUILLARY_FAMILYDISABLING_H
