#ifndef QUILLARY_DISABLECOMMANDS_H
#define QUILLARY_DISABLECOMMANDS_H

#include "core/disabledfonts.h"
#include "core/fontdoctor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillary {

class DisabledFontFiles;
class FamilyFacts;
class FamilyList;
class StatusLine;

// Disabling and enabling families for every program, once the user has agreed: the rule file,
// fontconfig's reload, the list rebuild and the status line. Questions and warnings are
// FamilyDisabling's.
//
// A disabled family is gone from fontconfig, yet it stays in the list and the preview, the
// information panel, the comparison and the character map still draw it: its files stay
// registered with this process (DisabledFontFiles) until it is enabled again.
class DisableCommands
{
public:
    DisableCommands(DisabledFontFiles &disabled, FamilyList &list, FamilyFacts &facts,
                    StatusLine &status, std::function<void()> reloadList);

    // Of families, those not disabled yet, in their order.
    QStringList notYetDisabled(const QStringList &families) const;
    // Of families, those disabled, in their order.
    QStringList disabledAmong(const QStringList &families) const;
    // The enabled families of the list, other than families, that share a font file with them
    // (the families of one collection file): disabling rejects the file, so they go too.
    QStringList sharingFiles(const QStringList &families) const;
    // The languages of the interface and of the system locale that no enabled family would
    // cover any more once families (and those sharing their files) are disabled, as their
    // display names.
    QStringList languagesLost(const QStringList &families, const QString &interfaceLanguage);

    // The window font is chosen again among the enabled families (interfaceLanguage decides
    // what it must write) whenever the disabled families change.
    //
    // Disables families and those sharing their files (families without a file of their own
    // are left out, and the status says so); the status counts every family disabled. Returns
    // the text of a problem with the rule file, empty when there was none.
    QString disable(const QStringList &families, const QString &interfaceLanguage);
    // Enables families (given as the list names them), and the disabled families that share a
    // file with them, which would otherwise keep the file rejected. Returns a problem's text, as
    // disable.
    QString enable(const QStringList &families, const QString &interfaceLanguage);
    // Removes family's rule, if it has one, without rebuilding the list: for a family about to
    // be uninstalled. Returns a problem's text, as disable.
    QString forget(const QString &family);
    // Disables the surplus files the doctor names; the families stay enabled through their
    // other files. Returns a problem's text, as disable.
    QString disableCopies(const QList<DisabledFamily> &entries, const QString &interfaceLanguage);

    // What the doctor checks: every file fontconfig knows, the disabled ones, the user's
    // folders.
    static DoctorOptions doctorOptions();

    // The question asked before languages lose their last family.
    static QString lastFamilyQuestion(const QStringList &languageNames);
    // The question asked before disabling families that take others with them (sharing) or
    // leave languages without a family (languageNames); either may be empty.
    static QString disableQuestion(const QStringList &languageNames, const QStringList &sharing);
    // The words for a problem with the rule file at path; empty for none.
    static QString problemText(const RuleFileResult &result, const QString &path);

private:
    // Adopts the rule file's new content: fontconfig reloads it, this process keeps drawing
    // what it disables, and the list is built anew.
    void adopt(const RuleFileResult &result, const QString &interfaceLanguage);
    // families with the disabled families of the rule file that share a file with them.
    static QStringList withSharedRules(const QStringList &families);

    DisabledFontFiles &m_disabled;
    FamilyList &m_list;
    FamilyFacts &m_facts;
    StatusLine &m_status;
    std::function<void()> m_reloadList;
};

} // namespace quillary

#endif
