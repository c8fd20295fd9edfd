/*
 * Writes and reads back the rule file for single faces. disabledStylesRuleText builds the whole
 * file from DisabledStyle entries: each gets a percent-encoded note comment, followed by either a
 * reject glob or a file-and-index pattern. parseDisabledStyles recovers the entries from those
 * notes alone and ignores the rules. writeDisabledStyles first checks that the existing file
 * parses, so a file without the marker or with a broken note is never replaced or removed.
 */
#include "core/disabledstyles.h"

#include "core/disabledfonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace quillary {

namespace {

// parseDisabledStyles refuses any text without this exact line, which is how a file of ours is
// told from another.
const QByteArray Marker = "<!-- Quillary: styles turned off one at a time. -->";
const QByteArray NotePrefix = "<!-- style ";

// '-' is forced into its %2D form and '=' is encoded too, so "a-b c" becomes "a%2Db%20c", and the
// first '=' of a field always parts key from value.
QByteArray encoded(const QString &text)
{
    // Spaces part the fields, and "--" may not stand inside a comment.
    return text.toUtf8().toPercentEncoding("/.", "-");
}

QString decoded(const QByteArray &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

// Same conf.d folder as the families' rule file.
QString disabledStylesRulePath()
{
    return QFileInfo(disabledFontsRulePath()).absolutePath() + QLatin1Char('/')
           + QLatin1String(DisabledStylesFileName);
}

QByteArray disabledStylesRuleText(const QList<DisabledStyle> &styles)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n  " + Marker + "\n  <selectfont>\n    <rejectfont>\n";
    for (const DisabledStyle &style : styles) {
        // All five fields are always written, which satisfies the parser's five-field check; the
        // note comes before its rule.
        text += "      " + NotePrefix + "family=" + encoded(style.family) + " style="
                + encoded(style.style) + " index=" + QByteArray::number(style.index)
                + " collection=" + (style.inCollection ? "1" : "0") + " file="
                + encoded(style.file) + " -->\n";
        // A glob would reject every face of a collection file, so one face is picked out by its
        // file and index instead.
        if (style.inCollection) {
            text += "      <pattern><patelt name=\"file\"><string>" + xmlEscaped(style.file)
                    + "</string></patelt><patelt name=\"index\"><int>"
                    + QByteArray::number(style.index) + "</int></patelt></pattern>\n";
        } else {
            text += "      <glob>" + xmlEscaped(fontconfigGlobFor(style.file)) + "</glob>\n";
        }
    }
    text += "    </rejectfont>\n  </selectfont>\n</fontconfig>\n";
    return text;
}

std::optional<QList<DisabledStyle>> parseDisabledStyles(const QByteArray &text)
{
    if (!text.contains(Marker))
        return std::nullopt;
    QList<DisabledStyle> styles;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(NotePrefix))
            continue;
        // One truncated or trailing-text note makes the whole file unrecognised, so it is never
        // written over.
        if (!line.endsWith("-->"))
            return std::nullopt;
        DisabledStyle style;
        int seen = 0;
        // Strips the prefix and the three characters of "-->"; the space before "-->" leaves an
        // empty last part, skipped below.
        const QByteArray body = line.mid(NotePrefix.size(), line.size() - NotePrefix.size() - 3);
        for (const QByteArray &part : body.split(' ')) {
            const qsizetype equals = part.indexOf('=');
            // Parts without a key, and unknown keys, are skipped without counting.
            if (equals <= 0)
                continue;
            const QByteArray key = part.left(equals);
            const QByteArray value = part.mid(equals + 1);
            bool ok = true;
            if (key == "family")
                style.family = decoded(value);
            else if (key == "style")
                style.style = decoded(value);
            else if (key == "file")
                style.file = decoded(value);
            else if (key == "index")
                style.index = value.toInt(&ok);
            else if (key == "collection")
                style.inCollection = value == "1";
            else
                continue;
            if (!ok)
                return std::nullopt;
            ++seen;
        }
        // A note that lacks a field, or that names a relative or empty path, makes the file
        // unrecognised.
        if (seen < 5 || style.file.isEmpty() || !QFileInfo(style.file).isAbsolute())
            return std::nullopt;
        styles.append(style);
    }
    return styles;
}

std::optional<QList<DisabledStyle>> readDisabledStyles(const QString &path)
{
    QFile file(path);
    // No file means nothing is turned off, and writing may create it.
    if (!file.exists())
        return QList<DisabledStyle>();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 4 MiB.
    return parseDisabledStyles(file.read(4 * 1024 * 1024));
}

bool writeDisabledStyles(const QList<DisabledStyle> &styles, const QString &path)
{
    // Ownership is checked before both writing and removing.
    if (!readDisabledStyles(path))
        return false; // someone else's file, or one we cannot read: left alone
    // An already absent file counts as success.
    if (styles.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    // Creates conf.d and its parents when they are missing.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes a temporary file and renames it only on commit, so a failed write leaves
    // the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(disabledStylesRuleText(styles));
    return file.commit();
}

} // namespace quillary
