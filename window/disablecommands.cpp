/*
 * Turns font families off and on through the disabled-fonts rule file that fontconfig reads, and
 * words the questions and messages around that. notYetDisabled, disabledAmong, sharingFiles and
 * languagesLost work out what a request would touch. disable, enable, forget and disableCopies
 * write the rules. All but forget then hand the result to adopt, which reloads fontconfig, the
 * disabled set, the application font, the cached facts and the family list, in that order. Each
 * command returns an empty string on success and a problem text for the user when the rule file
 * could not be changed.
 */
#include "window/disablecommands.h"

#include "core/applicationfont.h"
#include "core/coverage.h"
#include "core/familyfacts.h"
#include "window/disabledfontfiles.h"
#include "window/familylist.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace quillary {

DisableCommands::DisableCommands(DisabledFontFiles &disabled, FamilyList &list,
                                 FamilyFacts &facts, StatusLine &status,
                                 std::function<void()> reloadList)
    : m_disabled(disabled)
    , m_list(list)
    , m_facts(facts)
    , m_status(status)
    , m_reloadList(std::move(reloadList))
{
}

QStringList DisableCommands::notYetDisabled(const QStringList &families) const
{
    QStringList left;
    for (const QString &family : families) {
        // Keeps the first occurrence of each family and drops disabled ones: A, B, A with B
        // disabled gives A.
        if (!m_disabled.families().contains(family) && !left.contains(family))
            left.append(family);
    }
    return left;
}

QStringList DisableCommands::disabledAmong(const QStringList &families) const
{
    QStringList found;
    for (const QString &family : families) {
        // Same order and duplicate rule as notYetDisabled, but keeps only disabled families.
        if (m_disabled.families().contains(family) && !found.contains(family))
            found.append(family);
    }
    return found;
}

QStringList DisableCommands::sharingFiles(const QStringList &families) const
{
    if (families.isEmpty())
        return {};
    // The list writes a family with its foundry only where several foundries share its name.
    QHash<QString, QString> listed;
    for (const QString &row : m_list.families())
        listed.insert(row.toCaseFolded(), row);
    const QSet<QString> asked(families.cbegin(), families.cend());
    QSet<QString> taken;
    QStringList sharing;
    for (const ListedFamily &found : familiesSharingFiles(families)) {
        // Tried first with the foundry, then without, since the list shows the foundry only for
        // shared names.
        QString row = listed.value(
            QStringLiteral("%1 [%2]").arg(found.family, found.foundry).toCaseFolded());
        if (row.isEmpty())
            row = listed.value(found.family.toCaseFolded());
        // Families already asked for, already found or already disabled are skipped, so only the
        // extra families that disabling would also turn off remain.
        if (!row.isEmpty() && !asked.contains(row) && !taken.contains(row)
            && !m_disabled.families().contains(row)) {
            taken.insert(row);
            sharing.append(row);
        }
    }
    return sharing;
}

QStringList DisableCommands::withSharedRules(const QStringList &families)
{
    const QList<DisabledFamily> disabled = readDisabledFonts().families;
    QStringList all = families;
    // A family taken in brings its own files: repeat until nothing more shares one.
    for (bool grew = true; grew;) {
        grew = false;
        QSet<QString> files;
        for (const DisabledFamily &entry : disabled) {
            // Entries marked copiesOnly neither lend their files nor get pulled in.
            if (!entry.copiesOnly && all.contains(entry.family))
                files.unite(QSet<QString>(entry.files.cbegin(), entry.files.cend()));
        }
        for (const DisabledFamily &entry : disabled) {
            if (entry.copiesOnly || all.contains(entry.family))
                continue;
            if (std::any_of(entry.files.cbegin(), entry.files.cend(),
                            [&](const QString &file) { return files.contains(file); })) {
                all.append(entry.family);
                grew = true;
            }
        }
    }
    return all;
}

QStringList DisableCommands::languagesLost(const QStringList &families,
                                           const QString &interfaceLanguage)
{
    // The interface language is always checked; the system language is added unless it is the same
    // one.
    QStringList languages{languageKeyOf(interfaceLanguage)};
    // A system without a locale of its own ("C") asks for no language.
    if (QLocale::system().language() != QLocale::C) {
        const QString system = languageKeyOf(QLocale::system().name());
        if (!languages.contains(system))
            languages.append(system);
    }
    QStringList enabled;
    // Families already disabled cannot be the last to cover a language, so they are left out of
    // the enabled list.
    for (const QString &family : m_list.families()) {
        if (!m_disabled.families().contains(family))
            enabled.append(family);
    }
    QStringList names;
    const QStringList lost = languagesLosingLastFamily(m_facts.coverage(), enabled,
                                                       families + sharingFiles(families), languages);
    for (const QString &key : lost)
        names.append(languageDisplayName(key));
    return names;
}

QString DisableCommands::disable(const QStringList &families, const QString &interfaceLanguage)
{
    QList<DisabledFamily> entries;
    QStringList withoutFiles;
    // Sharing families are disabled together with the asked ones, matching the list
    // disableQuestion shows.
    for (const QString &family : families + sharingFiles(families)) {
        const QStringList files = fontFilesOfFamily(family);
        if (files.isEmpty())
            withoutFiles.append(family);
        else
            entries.append({family, files});
    }
    QString status;
    if (!entries.isEmpty()) {
        const RuleFileResult result = disableFamilies(entries);
        // On a rule file problem nothing is adopted and no status is shown; the caller gets the
        // returned text instead.
        if (result.problem != RuleFileProblem::None)
            return problemText(result, disabledFontsRulePath());
        adopt(result, interfaceLanguage);
        status = QCoreApplication::translate("MainWindow", "已停用 %n 个字体", nullptr,
                                             int(entries.size()));
    }
    // Families the program registered itself for this session, and the generic names, have no
    // file that fontconfig lists: there is nothing other programs see to turn off.
    if (!withoutFiles.isEmpty()) {
        const QString left = QCoreApplication::translate("MainWindow", "没有可停用的字体文件: %1")
                                 .arg(withoutFiles.join(QStringLiteral(", ")));
        // When some families had files and some did not, both parts are joined with a semicolon.
        status = status.isEmpty() ? left : status + QStringLiteral("; ") + left;
    }
    m_status.show(status);
    return QString();
}

QString DisableCommands::enable(const QStringList &families, const QString &interfaceLanguage)
{
    if (families.isEmpty())
        return QString();
    // Also enables every family disabled through a file it shares, so no shared file stays blocked
    // by another family's rule.
    const QStringList all = withSharedRules(families);
    const RuleFileResult result = enableFamilies(all);
    if (result.problem != RuleFileProblem::None)
        return problemText(result, disabledFontsRulePath());
    adopt(result, interfaceLanguage);
    m_status.show(QCoreApplication::translate("MainWindow", "已启用 %n 个字体", nullptr,
                                              int(all.size())));
    return QString();
}

QString DisableCommands::forget(const QString &family)
{
    // A family that is not disabled has no rule to remove.
    if (!m_disabled.families().contains(family))
        return QString();
    const RuleFileResult result = enableFamilies({family});
    if (result.problem != RuleFileProblem::None)
        return problemText(result, disabledFontsRulePath());
    // Unlike adopt, this does not reload the list, the application font or the facts.
    reloadFontconfigConfiguration();
    m_disabled.adopt(result.families);
    return QString();
}

QString DisableCommands::disableCopies(const QList<DisabledFamily> &entries,
                                       const QString &interfaceLanguage)
{
    const RuleFileResult result = disableFamilies(entries);
    if (result.problem != RuleFileProblem::None)
        return problemText(result, disabledFontsRulePath());
    adopt(result, interfaceLanguage);
    // The status counts files, not families: two entries with three files each report six.
    qsizetype files = 0;
    for (const DisabledFamily &entry : entries)
        files += entry.files.size();
    m_status.show(
        QCoreApplication::translate("MainWindow", "已停用 %n 个字体文件", nullptr, int(files)));
    return QString();
}

// fontconfig forgets the files first; then the registrations change, which makes the toolkit
// rebuild its database from the reloaded configuration (and register its application fonts in
// it again) before anything reads fontconfig's font sets.
void DisableCommands::adopt(const RuleFileResult &result, const QString &interfaceLanguage)
{
    reloadFontconfigConfiguration();
    m_disabled.adopt(result.families);
    // The window font is chosen again among the enabled families if its own face has gone.
    fitApplicationFontToLanguage(interfaceLanguage, m_disabled.families());
    // The coverage facts came from the old font sets, so they are cleared to be read again.
    m_facts.clear();
    // The selection is remembered before the list reloads and asked for again afterwards.
    const QString current = m_list.currentFamily();
    m_reloadList();
    if (!current.isEmpty())
        m_list.selectFamily(current);
}

DoctorOptions DisableCommands::doctorOptions()
{
    DoctorOptions options;
    options.disabledFiles = disabledFiles(readDisabledFonts().families).values();
    options.checkedFolders = userFontFolders();
    return options;
}

QString DisableCommands::lastFamilyQuestion(const QStringList &languageNames)
{
    return QCoreApplication::translate("MainWindow",
                                       "停用后，没有任何已启用的字体能显示以下语言: %1。\n"
                                       "界面和其他程序中的这些文字可能无法显示。确定要停用吗？")
        .arg(languageNames.join(QStringLiteral(", ")));
}

QString DisableCommands::disableQuestion(const QStringList &languageNames,
                                         const QStringList &sharing)
{
    QStringList parts;
    if (!sharing.isEmpty()) {
        QStringList quoted;
        for (const QString &family : sharing)
            quoted.append(QLatin1Char('\'') + family + QLatin1Char('\''));
        //: The files of the chosen families also hold these families (a .ttc collection), and
        //: disabling turns off whole files. %1 lists them, each in single quotes, separated by
        //: ", ".
        parts.append(QCoreApplication::translate("MainWindow",
                                                 "同一文件中的以下字体也会被停用: %1")
                         .arg(quoted.join(QStringLiteral(", "))));
    }
    // Without a language at risk the plain confirmation is asked. The parts are joined with
    // newlines, the sharing notice first.
    parts.append(languageNames.isEmpty()
                     ? QCoreApplication::translate("MainWindow", "确定要停用吗？")
                     : lastFamilyQuestion(languageNames));
    return parts.join(QLatin1Char('\n'));
}

// In the user's words: what happened to the file, and that nothing changed.
QString DisableCommands::problemText(const RuleFileResult &result, const QString &path)
{
    // QT_TRANSLATE_NOOP only marks the strings for extraction; this lambda translates them at run
    // time in the same context.
    const auto text = [](const char *source) {
        return QCoreApplication::translate("MainWindow", source);
    };
    switch (result.problem) {
    case RuleFileProblem::None:
        return QString();
    case RuleFileProblem::NotOurs:
        return text(QT_TRANSLATE_NOOP("MainWindow", "文件 %1 不是本程序写的，未做任何更改。"))
            .arg(path);
    case RuleFileProblem::Unreadable:
        return text(QT_TRANSLATE_NOOP("MainWindow", "无法读取文件 %1（%2），未做任何更改。"))
            .arg(path, result.error.text);
    case RuleFileProblem::Damaged:
        return text(QT_TRANSLATE_NOOP("MainWindow", "文件 %1 已损坏，未做任何更改。")).arg(path);
    case RuleFileProblem::NotUsersFolder:
        // This problem concerns the folder, so the folder's path is shown instead of the file's.
        return text(QT_TRANSLATE_NOOP("MainWindow", "文件夹 %1 不属于当前用户，未做任何更改。"))
            .arg(QFileInfo(path).absolutePath());
    case RuleFileProblem::WriteFailed:
        return text(QT_TRANSLATE_NOOP("MainWindow", "无法写入文件 %1（%2），未做任何更改。"))
            .arg(path, result.error.text);
    }
    // Reached only for a problem value outside the listed cases.
    return QString();
}

} // namespace quillary
