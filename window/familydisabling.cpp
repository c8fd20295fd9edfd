/*
 * Turns the families the user has chosen into disable and enable commands, asks first when
 * disabling would cost more than those families, runs the font doctor and shows any problem with
 * the rule file as a warning. Each action picks its families through chosenFamilies, passes them
 * to the DisableCommands it owns, then hands the returned text to warnOfRuleFile, which stays
 * silent when the text is empty.
 */
#include "window/familydisabling.h"

#include "widgets/fontdoctordialog.h"
#include "window/familylist.h"
#include "window/messages.h"

#include <QCoreApplication>
#include <QListWidget>

namespace quillary {

FamilyDisabling::FamilyDisabling(QWidget *window, const QListWidget *list,
                                 DisabledFontFiles &disabled, FamilyList &families,
                                 FamilyFacts &facts, StatusLine &status,
                                 std::function<void()> reloadList)
    : m_window(window)
    , m_list(list)
    , m_families(families)
    , m_commands(disabled, families, facts, status, std::move(reloadList))
{
}

// No is the default: disabling the last family of a language is what the question is for.
void FamilyDisabling::disableChosen(const QString &language)
{
    // Families already disabled drop out here, so an empty result returns without a question.
    const QStringList families = m_commands.notYetDisabled(chosenFamilies());
    if (families.isEmpty())
        return;
    // Both are worked out before anything changes. The question is asked only when a language
    // would be lost or other families would go along. With sharing alone, Yes is the default.
    const QStringList lost = m_commands.languagesLost(families, language);
    const QStringList sharing = m_commands.sharingFiles(families);
    // No is the default when a language loses its last family: that is what the question is for.
    if ((!lost.isEmpty() || !sharing.isEmpty())
        && askPlain(m_window, QMessageBox::Question,
                    QCoreApplication::translate("MainWindow", "确认停用"),
                    DisableCommands::disableQuestion(lost, sharing),
                    QMessageBox::Yes | QMessageBox::No, QString(),
                    lost.isEmpty() ? QMessageBox::Yes : QMessageBox::No)
               != QMessageBox::Yes)
        return;
    warnOfRuleFile(m_commands.disable(families, language));
}

void FamilyDisabling::enableChosen(const QString &language)
{
    // Only families already disabled are passed on, and no question is asked.
    const QStringList families = m_commands.disabledAmong(chosenFamilies());
    warnOfRuleFile(m_commands.enable(families, language));
}

void FamilyDisabling::runDoctor(const QString &language)
{
    FontDoctorDialog dialog(DisableCommands::doctorOptions(), m_window);
    // The warning is parented to the doctor dialog, so it shows above it. On success, the dialog
    // marks the files of the entries as disabled.
    QObject::connect(&dialog, &FontDoctorDialog::disableFilesRequested, &dialog,
                     [this, &dialog, language](const QList<DisabledFamily> &entries) {
                         const QString problem = m_commands.disableCopies(entries, language);
                         if (!problem.isEmpty())
                             warnOfRuleFile(problem, &dialog);
                         else
                             dialog.markDisabled(disabledFiles(entries).values());
                     });
    dialog.exec();
}

void FamilyDisabling::forget(const QString &family)
{
    // The list is not rebuilt here; the family is about to be uninstalled.
    warnOfRuleFile(m_commands.forget(family));
}

// Select all (Ctrl+A) also selects the rows a filter hides; only those shown count.
QStringList FamilyDisabling::chosenFamilies() const
{
    QStringList families;
    for (const QListWidgetItem *item : m_list->selectedItems()) {
        if (!item->isHidden())
            families.append(item->text());
    }
    // With no shown row selected, the current family is used, and with none of either the list
    // stays empty.
    if (families.isEmpty() && !m_families.currentFamily().isEmpty())
        families.append(m_families.currentFamily());
    return families;
}

void FamilyDisabling::warnOfRuleFile(const QString &text, QWidget *parent)
{
    // An empty text means there was no problem. Without a parent, the warning opens over the
    // window.
    if (!text.isEmpty())
        askPlain(parent ? parent : m_window, QMessageBox::Warning,
                 QCoreApplication::translate("MainWindow", "警告"), text);
}

} // namespace quillary
