/*
 * Keeps a per-user fontconfig rule file that hides chosen font files from every program, and
 * answers which files, families and languages such a change touches. RuleParser accepts only the
 * layout disabledFontsRuleText writes: a marker comment first, then encoded notes naming each
 * family before its globs. changeRuleFile reads the file, lets a caller's change compute the new
 * family list, and writes it back through replaceRuleFile, which swaps in a temporary file only if
 * the old one still holds what was read. reloadFontconfigConfiguration takes the font set lock for
 * writing while fontconfig rereads its configuration; the fontconfig queries below take it for
 * reading.
 */
#include "core/disabledfonts.h"
#include "core/safefile.h"

#include "core/coverage.h"
#include "core/fontsetlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef QUILLARY_HAVE_FONTCONFIG
#include "core/fontconfigmatch.h"
#endif

namespace quillary {

namespace {

// The first comment of every file we write; a file without it is someone else's.
constexpr char Marker[] = "quillary-disabled-fonts";
// Notes are comments directly inside rejectfont. A family note opens a family's globs, a copies
// note opens a family whose copiesOnly is set, and the parser strips either prefix by the family
// note's length.
constexpr char FamilyNote[] = "family ";
constexpr char CopiesNote[] = "copies ";
static_assert(sizeof(FamilyNote) == sizeof(CopiesNote), "both notes are cut at one length");
// A file note comes before a glob that differs from its path, so the parser can get the real path
// back.
constexpr char FileNote[] = "file ";

// Pairs an errno value with the system's message for it, decoded from the local encoding.
FileError errorOf(int number)
{
    return {number, QString::fromLocal8Bit(std::strerror(number))};
}

// Percent-encoding of every byte outside printable ASCII, of '%' and of '-': the result can
// neither end a comment ("--", "-->") nor hold a character XML forbids.
QByteArray encodeNote(const QString &text)
{
    // Works on UTF-8 bytes, so a non-ASCII letter becomes several escapes; for example "Noto
    // Sans-Mono" becomes "Noto%20Sans%2DMono".
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f && byte != '%' && byte != '-')
            out += c;
        else
            out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QString decodeNote(const QString &note)
{
    // Inverse of encodeNote: a written note is pure ASCII, so toLatin1 keeps it whole, and
    // fromPercentEncoding restores the UTF-8 bytes.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(note.toLatin1()));
}

bool isExactGlob(const QString &glob, const QString &path)
{
    // True when the path can stand as its own glob. "/f/a?.ttf" maps to itself yet is not exact,
    // since its '?' would match other names too.
    return glob == path && !path.contains(QLatin1Char('*')) && !path.contains(QLatin1Char('?'));
}

bool isXmlCharacter(char32_t c)
{
    // The characters XML 1.0 allows in a document; fontconfigGlobFor turns any other into '?'.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QByteArray xmlText(const QString &text)
{
    // Escapes text for element content, where quotes need no escape; for example "A&B" followed by
    // a tab becomes "A&amp;B&#9;".
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            // As character references they survive the parser's line-end handling.
            out += QStringLiteral("&#%1;").arg(c.unicode());
        else
            out += c;
    }
    return out.toUtf8();
}

QList<DisabledFamily> merged(QList<DisabledFamily> families, const QList<DisabledFamily> &added)
{
    // Adds each added family's files to the entry with the same name and copiesOnly flag, creating
    // that entry at the end when missing and skipping files already listed. Added entries without
    // files are ignored, so no empty family is created.
    for (const DisabledFamily &add : added) {
        if (add.files.isEmpty())
            continue;
        auto found = std::find_if(families.begin(), families.end(),
                                  [&](const DisabledFamily &f) {
                                      return f.family == add.family && f.copiesOnly == add.copiesOnly;
                                  });
        if (found == families.end()) {
            families.append({add.family, {}, add.copiesOnly});
            // Points found at the entry just appended, so the file loop below fills it.
            found = families.end() - 1;
        }
        for (const QString &file : add.files) {
            if (!found->files.contains(file))
                found->files.append(file);
        }
    }
    return families;
}

// Reads the layout we write: the marker comment first; then fontconfig > selectfont >
// rejectfont with a family (or copies) note before each family's globs and a file note before a
// glob that stands for more than one name; and an acceptfont with globs. Anything else is not
// ours (no marker first) or damaged.
class RuleParser
{
public:
    // m_bytes refers to the caller's buffer, which must outlive the parser; parse searches it for
    // the marker after a failed parse.
    explicit RuleParser(const QByteArray &bytes) : m_bytes(bytes), m_xml(bytes) {}

    RuleFileProblem parse(QList<DisabledFamily> &families)
    {
        m_families = &families;
        bool fits = true;
        // Stops at the first token that breaks the layout; a QXmlStreamReader error also ends the
        // loop, since atEnd then reports true.
        while (fits && !m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Comment:
                fits = comment();
                break;
            case QXmlStreamReader::StartElement:
                // No element may come before the marker comment, so a file whose root element
                // precedes any comment is not ours.
                fits = m_ours && element();
                break;
            case QXmlStreamReader::EndElement:
                // Only elements above glob depth reach here: element() reads a glob's text through
                // its end tag and pops the name itself.
                m_elements.removeLast();
                break;
            case QXmlStreamReader::Characters:
                // Text between elements must be whitespace; glob text never arrives here, because
                // element() consumes it.
                fits = m_xml.isWhitespace();
                break;
            default:
                break;
            }
        }
        // Without the marker first the file is someone else's, unless it carries the marker
        // further on: then it is ours and damaged.
        if (!m_ours)
            return m_bytes.contains(Marker) ? RuleFileProblem::Damaged : RuleFileProblem::NotOurs;
        return fits && !m_xml.hasError() ? RuleFileProblem::None : RuleFileProblem::Damaged;
    }

private:
    bool comment()
    {
        const QString text = m_xml.text().toString().trimmed();
        // The first comment decides ownership; any other first comment ends the parse.
        if (!m_ours) {
            m_ours = text.startsWith(QLatin1String(Marker));
            return m_ours;
        }
        // Notes count only directly inside rejectfont; comments anywhere else are accepted and
        // ignored.
        if (m_elements != QStringList{QStringLiteral("fontconfig"), QStringLiteral("selectfont"),
                                      QStringLiteral("rejectfont")})
            return true;
        const bool copies = text.startsWith(QLatin1String(CopiesNote));
        // Both note prefixes have one length, so FamilyNote's strlen strips either one; a comment
        // with none of the three prefixes is ignored.
        if (copies || text.startsWith(QLatin1String(FamilyNote)))
            m_families->append({decodeNote(text.mid(int(std::strlen(FamilyNote)))), {}, copies});
        else if (text.startsWith(QLatin1String(FileNote)))
            m_pendingFile = decodeNote(text.mid(int(std::strlen(FileNote))));
        return true;
    }

    bool element()
    {
        const QString name = m_xml.name().toString();
        m_elements.append(name);
        static const QStringList layout{QStringLiteral("fontconfig"), QStringLiteral("selectfont"),
                                        QStringLiteral("rejectfont"), QStringLiteral("glob")};
        const qsizetype depth = m_elements.size();
        // The third-level element is either rejectfont or acceptfont.
        const bool underAccept = depth >= 3 && m_elements.at(2) == QLatin1String("acceptfont");
        // Allowed: fontconfig, selectfont, then rejectfont or acceptfont, then glob. layout.value
        // gives an empty string past its end, so nothing deeper fits.
        const bool fits = name == layout.value(depth - 1)
                          || (depth == 3 && name == QLatin1String("acceptfont"))
                          || (depth == 4 && underAccept && name == QLatin1String("glob"));
        // Above glob depth nothing more is checked; the end tag pops the name later.
        if (!fits || depth < 4)
            return fits;
        // readElementText consumes through the end tag, so the name is popped here instead of in
        // parse.
        const QString glob = m_xml.readElementText();
        m_elements.removeLast();
        // Accepted globs are derived from the rejected files whenever the file is written, so
        // their contents are not kept.
        if (underAccept)
            return true;
        // A pending file note names the path; otherwise the glob itself must be an exact path. A
        // note "/f/a*.ttf" followed by glob "/f/a?.ttf" passes, while that glob without the note
        // fails.
        const bool noted = !m_pendingFile.isEmpty();
        const QString file = noted ? m_pendingFile : glob;
        m_pendingFile.clear();
        // A glob that stands for more than one name comes only after the path it stands for.
        if (m_families->isEmpty() || glob != fontconfigGlobFor(file)
            || (!noted && !isExactGlob(glob, file)))
            return false;
        // A glob before any family note has no family to join, and it is refused by the check
        // above.
        m_families->last().files.append(file);
        return true;
    }

    const QByteArray &m_bytes;
    QXmlStreamReader m_xml;
    QList<DisabledFamily> *m_families = nullptr;
    bool m_ours = false;
    QString m_pendingFile;
    QStringList m_elements;
};

// Reads the rule file into result. Returns the bytes read, for the check just before the
// rename that nobody replaced the file meanwhile.
QByteArray readRuleFile(const QString &path, RuleFileResult &result, bool *exists)
{
    *exists = false;
    // Cleared first, so a missing or unreadable file reports no families.
    result.families.clear();
#ifdef Q_OS_UNIX
    struct stat info;
    // lstat rather than stat, so a symbolic link is judged as itself, not by its target.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // A missing file is no problem: problem is left untouched and exists stays false.
        if (errno != ENOENT) {
            result.problem = RuleFileProblem::Unreadable;
            result.error = errorOf(errno);
        }
        return QByteArray();
    }
    *exists = true;
    // A link could lead anywhere, also to a file of the system: it is not ours to replace.
    if (!S_ISREG(info.st_mode)) {
        result.problem = RuleFileProblem::Unreadable;
        result.error = errorOf(EINVAL);
        return QByteArray();
    }
#else
    // Without lstat, other platforms only check that the path exists before reading.
    if (!QFileInfo::exists(path))
        return QByteArray();
    *exists = true;
#endif
    QByteArray bytes;
    if (!readRegularFile(path, bytes, 64 * 1024 * 1024)) {
        result.problem = RuleFileProblem::Unreadable;
        // Falls back to EIO when errno is zero, so the reported error carries a number.
        result.error = errorOf(errno ? errno : EIO);
        return QByteArray();
    }

    // A file that is not ours or is damaged yields no families, so callers never act on part of
    // one.
    result.problem = RuleParser(bytes).parse(result.families);
    if (result.problem != RuleFileProblem::None)
        result.families.clear();
    // The raw bytes let replaceRuleFile compare what it reads again just before the rename.
    return bytes;
}

bool isUsersFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    struct stat info;
    // On Unix the folder must be a directory owned by the effective user.
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid();
#else
    return QFileInfo(folder).isDir();
#endif
}

// Writes bytes to a hidden temporary file beside path and renames it over path, once the
// current file still holds expected (nothing replaced it since it was read).
bool replaceRuleFile(const QString &path, const QByteArray &bytes, const QByteArray &expected,
                     bool existed, RuleFileResult &result)
{
#ifdef Q_OS_UNIX
    const QFileInfo target(path);
    // A leading dot keeps the unfinished file out of fontconfig's reading of conf.d.
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QLatin1String("/.")
                                             + target.fileName() + QLatin1String(".XXXXXX"));
    // mkostemp replaces XXXXXX with a unique suffix and creates the file exclusively; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        result.problem = RuleFileProblem::WriteFailed;
        result.error = errorOf(errno);
        return false;
    }
    // Closes and removes the temporary file and reports number; usable only while the descriptor
    // is still open.
    auto fail = [&](int number) {
        ::close(fd);
        ::unlink(temporary.constData());
        result.problem = RuleFileProblem::WriteFailed;
        result.error = errorOf(number);
        return false;
    };
    if (const int number = writeAll(fd, bytes))
        return fail(number);
    // mkostemp creates the file with mode 0600, so the rule file's mode is set here; fsync puts
    // the data on disk before the rename makes it visible.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    // A failed close is handled apart from fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int number = errno;
        ::unlink(temporary.constData());
        result.problem = RuleFileProblem::WriteFailed;
        result.error = errorOf(number);
        return false;
    }
    RuleFileResult again;
    bool existsNow = false;
    // Reads the target again just before the rename; if it appeared, vanished or changed since the
    // caller read it, the new file is dropped and the other writer's rules are kept.
    const QByteArray current = readRuleFile(path, again, &existsNow);
    if (existsNow != existed || current != expected) {
        ::unlink(temporary.constData());
        // Reports the fresh read's own problem when it has one, otherwise WriteFailed with EAGAIN.
        result.problem = again.problem != RuleFileProblem::None ? again.problem
                                                                : RuleFileProblem::WriteFailed;
        result.error = again.problem != RuleFileProblem::None ? again.error : errorOf(EAGAIN);
        return false;
    }
    // The temporary file lives in the same folder, so rename replaces the target in one step and
    // readers see either the old file or the new one.
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int number = errno;
        ::unlink(temporary.constData());
        result.problem = RuleFileProblem::WriteFailed;
        result.error = errorOf(number);
        return false;
    }
    return true;
#else
    Q_UNUSED(expected);
    Q_UNUSED(existed);
    // Elsewhere the file is overwritten in place, without a temporary file or the check against
    // expected.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        result.problem = RuleFileProblem::WriteFailed;
        result.error = errorOf(EIO);
        return false;
    }
    return true;
#endif
}

// Reads the file, lets change compute the new families, and writes them (or removes the file
// when none is left).
template <typename Change>
RuleFileResult changeRuleFile(const QString &path, Change change)
{
    RuleFileResult result;
    const QString folder = QFileInfo(path).absolutePath();
    // Cleared so that a failing mkpath which sets no errno falls back to EACCES rather than to an
    // older error.
    errno = 0;
    if (!QDir().mkpath(folder)) {
        result.problem = RuleFileProblem::WriteFailed;
        result.error = errorOf(errno ? errno : EACCES);
        return result;
    }
    if (!isUsersFolder(folder)) {
        // NotUsersFolder carries no error number.
        result.problem = RuleFileProblem::NotUsersFolder;
        return result;
    }
    bool existed = false;
    const QByteArray before = readRuleFile(path, result, &existed);
    // A file that is not ours, is damaged or is unreadable is left as it is.
    if (result.problem != RuleFileProblem::None)
        return result;
    const QList<DisabledFamily> families = change(result.families);
    // An empty list removes the file instead of writing one with no rules; when no file existed,
    // nothing is done.
    if (families.isEmpty()) {
        if (existed && QFile::remove(path))
            result.families.clear();
        else if (existed) {
            result.problem = RuleFileProblem::WriteFailed;
            result.error = errorOf(errno ? errno : EACCES);
        }
        return result;
    }
    // result.families keeps what was read from disk when writing fails, and becomes the new list
    // only on success.
    if (replaceRuleFile(path, disabledFontsRuleText(families), before, existed, result))
        result.families = families;
    return result;
}

} // namespace

QString disabledFontsRulePath()
{
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification
    // requires, and ~/.config is used instead.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QLatin1String("/.config");
    return QDir::cleanPath(home) + QLatin1String("/fontconfig/conf.d/")
           + QLatin1String(DisabledFontsFileName);
}

QString fontconfigGlobFor(const QString &path)
{
    QString glob;
    glob.reserve(path.size());
    // Works on code points, so a character outside the BMP maps to at most one '?'. For example
    // "/f/a*b.ttf" gives "/f/a?b.ttf", which also matches "/f/axb.ttf".
    const QList<uint> characters = path.toUcs4();
    for (const uint c : characters) {
        if (c == '*' || c == '?' || !isXmlCharacter(c))
            glob += QLatin1Char('?');
        else
            glob += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return glob;
}

bool fontconfigGlobMatches(const QString &glob, const QString &path)
{
    const QList<uint> g = glob.toUcs4();
    const QList<uint> s = path.toUcs4();
    // Iterative matching with one backtrack point: the last '*' seen.
    qsizetype gi = 0, si = 0, star = -1, resume = 0;
    // On a mismatch after a '*', the star takes one more character of path and matching restarts
    // after it. For "a*c" against "abxc", 'c' fails on 'b' and on 'x', then the star covers "bx"
    // and 'c' matches.
    while (si < s.size()) {
        if (gi < g.size() && (g.at(gi) == '?' || (g.at(gi) != '*' && g.at(gi) == s.at(si)))) {
            ++gi;
            ++si;
        } else if (gi < g.size() && g.at(gi) == '*') {
            star = gi++;
            resume = si;
        } else if (star >= 0) {
            gi = star + 1;
            si = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a*" matches "a".
    while (gi < g.size() && g.at(gi) == '*')
        ++gi;
    return gi == g.size();
}

QSet<QString> disabledFiles(const QList<DisabledFamily> &families)
{
    // A file listed by several families appears once.
    QSet<QString> files;
    for (const DisabledFamily &family : families) {
        for (const QString &file : family.files)
            files.insert(file);
    }
    return files;
}

QByteArray disabledFontsRuleText(const QList<DisabledFamily> &families)
{
    // Every disabled file, so that no sibling is accepted whose own glob would also let a disabled
    // file through.
    const QSet<QString> rejected = disabledFiles(families);
    QByteArray text;
    text += "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<!-- ";
    text += Marker;
    text += ": font files disabled for every program by Quillary, which rewrites this file -->\n"
            "<fontconfig>\n"
            "  <selectfont>\n"
            "    <rejectfont>\n";
    QStringList accepted;
    for (const DisabledFamily &family : families) {
        // Each family opens with its note, the copies note when copiesOnly is set, so RuleParser
        // can rebuild the list.
        text += "      <!-- " + QByteArray(family.copiesOnly ? CopiesNote : FamilyNote)
                + encodeNote(family.family) + " -->\n";
        for (const QString &file : family.files) {
            const QString glob = fontconfigGlobFor(file);
            if (!isExactGlob(glob, file)) {
                // The file note carries the real path, since the wildcard glob alone cannot give
                // it back.
                text += "      <!-- " + QByteArray(FileNote) + encodeNote(file) + " -->\n";
                // The wildcard would also catch other files of the folder: keep those enabled,
                // unless their own glob would then let a disabled file through.
                for (const QString &other : QDir(QFileInfo(file).absolutePath())
                                                .entryList(QDir::Files | QDir::Hidden)) {
                    const QString sibling = QFileInfo(file).absolutePath() + QLatin1Char('/') + other;
                    // Skips siblings already rejected or accepted and those the glob does not
                    // reach. Rejecting "/f/a*b.ttf" as "/f/a?b.ttf" reaches "/f/axb.ttf", which is
                    // accepted because its own glob matches no disabled file.
                    if (rejected.contains(sibling) || accepted.contains(sibling)
                        || !fontconfigGlobMatches(glob, sibling))
                        continue;
                    const QString siblingGlob = fontconfigGlobFor(sibling);
                    const bool catchesDisabled =
                        std::any_of(rejected.cbegin(), rejected.cend(), [&](const QString &r) {
                            return fontconfigGlobMatches(siblingGlob, r);
                        });
                    if (!catchesDisabled)
                        accepted.append(sibling);
                }
            }
            text += "      <glob>" + xmlText(glob) + "</glob>\n";
        }
    }
    text += "    </rejectfont>\n";
    // In fontconfig, acceptfont takes precedence over rejectfont, which keeps the accepted
    // siblings listed.
    if (!accepted.isEmpty()) {
        text += "    <acceptfont>\n";
        for (const QString &file : std::as_const(accepted))
            text += "      <glob>" + xmlText(fontconfigGlobFor(file)) + "</glob>\n";
        text += "    </acceptfont>\n";
    }
    text += "  </selectfont>\n"
            "</fontconfig>\n";
    return text;
}

RuleFileResult readDisabledFonts(const QString &path)
{
    RuleFileResult result;
    bool exists = false;
    // Only the parsed result is returned; a missing file yields an empty list.
    readRuleFile(path, result, &exists);
    return result;
}

RuleFileResult disableFamilies(const QList<DisabledFamily> &families, const QString &path)
{
    return changeRuleFile(path, [&](const QList<DisabledFamily> &had) {
        // Adds the given families' files to those on disk; merged decides how duplicates fold
        // together.
        return merged(had, families);
    });
}

RuleFileResult enableFamilies(const QStringList &families, const QString &path)
{
    return changeRuleFile(path, [&](QList<DisabledFamily> had) {
        // Drops every entry with the name, whether or not copiesOnly is set, so enabling a family
        // undoes both kinds of rule.
        had.removeIf([&](const DisabledFamily &f) { return families.contains(f.family); });
        return had;
    });
}

void reloadFontconfigConfiguration()
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    // FcInitReinitialize replaces fontconfig's current configuration and its font sets, so it
    // waits until the readers below have let go of the lock.
    const QWriteLocker changing(&fontSetLock());
    FcInitReinitialize();
#endif
}

QStringList fontFilesOfFamily(const QString &family)
{
    QStringList files;
#ifdef QUILLARY_HAVE_FONTCONFIG
    QString name = family;
    QString foundry;
    // Splits "Name [foundry]": "Sans [abc]" gives name "Sans" and foundry "abc", the length
    // leaving out the closing bracket. open > 0 keeps the name from being empty.
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    if (open > 0 && family.endsWith(QLatin1Char(']'))) {
        name = family.left(open);
        foundry = family.mid(open + 2, family.size() - open - 3);
    }
    const QReadLocker reading(&fontSetLock());
    FcConfig *config = FcConfigGetCurrent();
    // Only the system font set is searched, so application fonts yield no files.
    FcFontSet *system = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    if (!system)
        return files;
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    // Asks only for the two values read below; the returned set is destroyed after the loop.
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_FOUNDRY, nullptr);
    FcFontSet *sets[] = {system};
    FcFontSet *found = FcFontSetList(config, sets, 1, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!found)
        return files;
    for (int i = 0; i < found->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        if (!foundry.isEmpty()) {
            FcChar8 *own = nullptr;
            // When a foundry was asked for, faces without one are skipped; the comparison ignores
            // case.
            if (FcPatternGetString(found->fonts[i], FC_FOUNDRY, 0, &own) != FcResultMatch
                || QString::fromUtf8(reinterpret_cast<const char *>(own)).compare(
                       foundry, Qt::CaseInsensitive) != 0)
                continue;
        }
        const QString path = QFile::decodeName(reinterpret_cast<const char *>(file));
        if (!files.contains(path))
            files.append(path);
    }
    FcFontSetDestroy(found);
    // Sorted and free of duplicates, so the same fonts give the same list.
    files.sort();
#else
    Q_UNUSED(family);
#endif
    return files;
}

QList<ListedFamily> familiesSharingFiles(const QStringList &families)
{
    QList<ListedFamily> found;
#ifdef QUILLARY_HAVE_FONTCONFIG
    // Each name asked about, with the foundries it was asked with; an empty foundry takes all.
    QHash<QString, QSet<QString>> wanted;
    for (const QString &family : families) {
        QString name = family;
        QString foundry;
        const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
        if (open > 0 && family.endsWith(QLatin1Char(']'))) {
            name = family.left(open);
            // Foundries are case-folded on both sides, so "[ABC]" matches a face whose foundry is
            // "abc".
            foundry = family.mid(open + 2, family.size() - open - 3).toCaseFolded();
        }
        wanted[fontconfigFamilyKey(name)].insert(foundry);
    }
    const QReadLocker reading(&fontSetLock());
    FcConfig *config = FcConfigGetCurrent();
    FcFontSet *system = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    // With no fontconfig set or an empty request, nothing is listed.
    if (!system || wanted.isEmpty())
        return found;
    const auto string = [](FcPattern *pattern, const char *object, int n) {
        FcChar8 *value = nullptr;
        if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char *>(value));
    };
    QSet<QByteArray> files;
    // First pass: the file of each face that carries an asked name under an asked foundry. A face
    // may list several family names, and the first one that matches records its file.
    for (int i = 0; i < system->nfont; ++i) {
        FcPattern *pattern = system->fonts[i];
        const QString foundry = string(pattern, FC_FOUNDRY, 0).toCaseFolded();
        for (int n = 0;; ++n) {
            const QString name = string(pattern, FC_FAMILY, n);
            if (name.isEmpty())
                break;
            const auto asked = wanted.constFind(fontconfigFamilyKey(name));
            if (asked == wanted.cend()
                || !(asked->contains(QString()) || asked->contains(foundry)))
                continue;
            FcChar8 *file = nullptr;
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file)
                files.insert(QByteArray(reinterpret_cast<const char *>(file)));
            break;
        }
    }
    QSet<QString> seen;
    // Second pass: every face stored in those files, the asked ones included, named by its first
    // family and its foundry; a file holding several faces can add several families.
    for (int i = 0; i < system->nfont && !files.isEmpty(); ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(system->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file
            || !files.contains(QByteArray(reinterpret_cast<const char *>(file))))
            continue;
        const ListedFamily family{string(system->fonts[i], FC_FAMILY, 0),
                                  string(system->fonts[i], FC_FOUNDRY, 0)};
        if (!family.family.isEmpty()
            && !seen.contains(family.family + QChar(0x1f) + family.foundry)) {
            seen.insert(family.family + QChar(0x1f) + family.foundry);
            found.append(family);
        }
    }
#else
    Q_UNUSED(families);
#endif
    return found;
}

QStringList languagesLosingLastFamily(FontCoverage &coverage, const QStringList &enabled,
                                      const QStringList &toDisable, const QStringList &languages)
{
    // The families still enabled after the change are those of enabled that are not in toDisable.
    const QSet<QString> going(toDisable.cbegin(), toDisable.cend());
    QStringList staying;
    for (const QString &family : enabled) {
        if (!going.contains(family))
            staying.append(family);
    }
    QList<int> goingEntries = coverage.entriesOf(toDisable);
    QList<int> stayingEntries = coverage.entriesOf(staying);
    // covering() lets unknown entries through, as a filter should; here they must not count.
    const auto unknown = [](int entry) { return entry == FontCoverage::UnknownEntry; };
    goingEntries.removeIf(unknown);
    stayingEntries.removeIf(unknown);
    // A language is lost when a going family covers it and no staying family does. With going [A]
    // and staying [B], "ja" covered only by A is lost, and "en" covered by both is not.
    QStringList lost;
    for (const QString &language : languages) {
        // A language listed twice is reported once.
        if (lost.contains(language))
            continue;
        const QList<bool> gone = coverage.covering(goingEntries, language);
        // With no known going family the flag list is empty, so no language is lost.
        if (!gone.contains(true))
            continue;
        if (!coverage.covering(stayingEntries, language).contains(true))
            lost.append(language);
    }
    return lost;
}

} // namespace quillary
