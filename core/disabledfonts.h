#ifndef QUILLARY_DISABLEDFONTS_H
#define QUILLARY_DISABLEDFONTS_H

#include "core/safefile.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Disabling font families for every program of the user, without administrator rights: one
// fontconfig configuration file of our own in the user's conf.d folder holds a
// <selectfont><rejectfont> rule with one <glob> per font file of each disabled family. fontconfig
// drops the files that a reject glob matches when it loads its caches, so every program started
// afterwards no longer sees them, and a running program sees it when it reloads its
// configuration.
//
// Rejected files are invisible to fontconfig's font lists, so the rule file itself is the record
// of which families are disabled and which files each had: a comment before each family's globs
// names the family, and, where a file name cannot be written as an exact glob, a comment before
// the glob carries the exact path. The comments are percent-encoded, so no name can end a
// comment or change the markup.
namespace quillary {

class FontCoverage;

// Our file's name: fontconfig reads only conf.d files named "<digit>...conf", in name order.
inline constexpr char DisabledFontsFileName[] = "70-quillary-disabled-fonts.conf";

// $XDG_CONFIG_HOME/fontconfig/conf.d/70-quillary-disabled-fonts.conf, with ~/.config when
// XDG_CONFIG_HOME is unset or not absolute (as fontconfig itself decides).
QString disabledFontsRulePath();

struct DisabledFamily
{
    QString family;
    // Absolute paths, in the order they were given.
    QStringList files;
    // Only surplus copies of the family's files are disabled (duplicates, damaged files): the
    // family itself stays enabled through its other files and is not shown as disabled.
    bool copiesOnly = false;

    bool operator==(const DisabledFamily &other) const
    {
        return family == other.family && files == other.files && copiesOnly == other.copiesOnly;
    }
};

// Why the rule file was not read or written. Each is reported, never turned into a text here.
enum class RuleFileProblem {
    None,
    // A file of our name that does not carry our marker: someone else's; never changed.
    NotOurs,
    // Not a regular file (a link, a folder, a pipe), or it cannot be opened or read.
    Unreadable,
    // Ours, but not well-formed or not in the layout we write; left as it is.
    Damaged,
    // The folder is not owned by the user: nothing is written there.
    NotUsersFolder,
    // The folder could not be made or the new file not written (see RuleFileResult::error).
    WriteFailed,
};

struct RuleFileResult
{
    RuleFileProblem problem = RuleFileProblem::None;
    // errno and the system's words, for WriteFailed and Unreadable.
    FileError error;
    // The disabled families the file holds (after a change: as written), in file order. Empty
    // when the file does not exist or could not be read.
    QList<DisabledFamily> families;
};

// Reads the rule file; a missing file is no problem and disables nothing.
RuleFileResult readDisabledFonts(const QString &path = disabledFontsRulePath());

// Adds families to the rule file: an entry already there (same family, same copiesOnly) keeps
// its files and gains the new ones; a family given without files is not added. The file is written under a temporary name in its folder and renamed over the old one,
// so a reader sees the old or the new file whole. A file of that name that is not ours, or that
// cannot be read, is left alone and reported. Does not reload this process's configuration (see
// reloadFontconfigConfiguration).
RuleFileResult disableFamilies(const QList<DisabledFamily> &families,
                               const QString &path = disabledFontsRulePath());

// Removes families (by exact name, whole families and copies alike) from the rule file; the
// file goes when no family is left.
// Names it does not hold are ignored. Reported and left alone as disableFamilies.
RuleFileResult enableFamilies(const QStringList &families,
                              const QString &path = disabledFontsRulePath());

// The text of a rule file holding families. Files whose names contain a glob wildcard get a glob
// that also matches a few other names (see fontconfigGlobFor); each existing file of the same
// folder that such a glob would catch, and that is not itself disabled, gets an accept glob,
// which fontconfig ranks above rejects.
QByteArray disabledFontsRuleText(const QList<DisabledFamily> &families);

// The glob that matches path as exactly as fontconfig allows. fontconfig's globs know '*' and '?'
// and no escape ('\\' and '[' are ordinary characters there), so a '*' or '?' of the name, and any
// character XML 1.0 cannot carry, becomes '?', which matches exactly one character.
QString fontconfigGlobFor(const QString &path);

// fontconfig's glob matching: '*' any run of characters, '?' one character, all else itself.
bool fontconfigGlobMatches(const QString &glob, const QString &path);

// Every file of the disabled families.
QSet<QString> disabledFiles(const QList<DisabledFamily> &families);

// Makes this process's fontconfig read its configuration (and so the rule file) again. The
// toolkit keeps its font database until it rebuilds it, which adding or removing an
// application font triggers; the new configuration holds none of the toolkit's application
// fonts until then, so rebuild before anything reads fontconfig's font sets (FontCoverage,
// the file-metrics reader) and invalidate those. Does nothing without fontconfig.
void reloadFontconfigConfiguration();

// The font files fontconfig lists for family (as the font list names it, "Name" or
// "Name [foundry]"), sorted, without duplicates. Only the fonts of the configuration count, not
// the process's application fonts; files already rejected are not listed (the rule file has
// them). Empty without fontconfig.
QStringList fontFilesOfFamily(const QString &family);

// A family as fontconfig lists it: its first name and its foundry (empty when it has none). The
// font list writes it "Name", or "Name [foundry]" where several foundries share the name.
struct ListedFamily
{
    QString family;
    QString foundry;

    bool operator==(const ListedFamily &other) const
    {
        return family == other.family && foundry == other.foundry;
    }
};

// The families with a face in one of the files of families (named as the font list names them,
// as fontFilesOfFamily takes them), families themselves included, each once, in the order
// fontconfig lists them. A collection file (.ttc, .otc) holds several families, and rejecting
// the file turns off all of them. Two walks over the configuration's fonts, however many
// families are asked about; empty without fontconfig.
QList<ListedFamily> familiesSharingFiles(const QStringList &families);

// The language keys of languages (as FontCoverage keys them: "zh-cn", "en", ...) that a family
// of toDisable covers and no other family of enabled does: disabling toDisable would leave the
// user without any enabled family for them. enabled is every enabled family of the list (it may
// include toDisable). Families whose coverage fontconfig does not know (generic names such as
// "Sans Serif") cover nothing here.
QStringList languagesLosingLastFamily(FontCoverage &coverage, const QStringList &enabled,
                                      const QStringList &toDisable, const QStringList &languages);

} // namespace quillary

#endif // QUILLARY_DISABLEDFONTS_H
