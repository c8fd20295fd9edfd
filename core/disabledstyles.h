#ifndef QUILLARY_DISABLEDSTYLES_H
#define QUILLARY_DISABLEDSTYLES_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillary {

// Turning off single styles of a family for every program, beside the whole families of
// disabledfonts.h: a fontconfig file of our own in the same conf.d folder holds one rejectfont
// rule per face turned off, a <glob> for a file of one face, or a <pattern> of file and face
// index for a face inside a collection file (.ttc), which rejects that face alone. A comment
// before each rule names the family, the style, the file and the index (percent-encoded, so no
// name can end the comment), and is the record read back: rejected faces are invisible to
// fontconfig's lists.

inline constexpr char DisabledStylesFileName[] = "71-quillary-disabled-styles.conf";

// $XDG_CONFIG_HOME/fontconfig/conf.d/71-quillary-disabled-styles.conf (as disabledFontsRulePath).
QString disabledStylesRulePath();

struct DisabledStyle
{
    QString family;
    QString style;
    QString file;
    int index = 0;
    // The face is one of several in its file: only a pattern of file and index rejects it alone.
    bool inCollection = false;

    bool operator==(const DisabledStyle &other) const
    {
        return family == other.family && style == other.style && file == other.file
               && index == other.index && inCollection == other.inCollection;
    }
};

// The text of the rule file for these faces.
QByteArray disabledStylesRuleText(const QList<DisabledStyle> &styles);
// The faces a rule file of ours records; nullopt for a file that is not ours or not in our
// layout (it is then never written over).
std::optional<QList<DisabledStyle>> parseDisabledStyles(const QByteArray &text);

// Reads the file; a missing file turns nothing off. nullopt as parseDisabledStyles.
std::optional<QList<DisabledStyle>> readDisabledStyles(const QString &path = disabledStylesRulePath());
// Writes the faces as the whole file, through a temporary file renamed over it; no faces
// remove the file. False when it could not be written, or when the file there is not ours.
bool writeDisabledStyles(const QList<DisabledStyle> &styles,
                         const QString &path = disabledStylesRulePath());

} // namespace quillary

#endif // QUILLARY_DISABLEDSTYLES_H
