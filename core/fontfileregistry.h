#ifndef QUILLARY_FONTFILEREGISTRY_H
#define QUILLARY_FONTFILEREGISTRY_H

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quillary {

// What unregistering one font file does to the installed-font registry (family -> file path).
// The font database can only drop a file whole, so every family recorded for that file is
// affected, not just the one the user picked.
struct FontFileRemoval
{
    // The file that goes; empty when the family is not in the registry.
    QString path;
    // The registry once the file is gone.
    QMap<QString, QString> registry;
    // Families other than the chosen one that stop being installed with the file, in key order.
    QStringList alsoRemoved;
};

// Plans the removal of the file that provides `family`. `remainingFiles` gives, for each other
// file that stays registered, the families the font database reports for it. A family of the
// removed file that one of those files also provides stays installed and now points at that
// file (the first one by path), so it can still be uninstalled and exported; every other family
// of the removed file leaves the registry. The chosen family is never listed in alsoRemoved.
FontFileRemoval planFontFileRemoval(const QMap<QString, QString> &registry, const QString &family,
                                    const QMap<QString, QStringList> &remainingFiles);

// The same for several files that go together (every copy of a family in the user's font
// folder); `family` is the chosen family, `path` of the result stays empty.
FontFileRemoval planFontFilesRemoval(const QMap<QString, QString> &registry,
                                     const QStringList &paths, const QString &family,
                                     const QMap<QString, QStringList> &remainingFiles);

// Whether the list shows a family of this name: names beginning with "." are the platform's
// hidden fonts, and an empty name is no family.
bool isListedFamilyName(const QString &family);

// The font database lists a family that two foundries provide as one row per foundry,
// "family [foundry]", and no row under the plain name. Returns, for each such row of `rows`, the
// plain family name. A row counts as split only when another row of the same family is listed
// ("family" or "family [other]"), so a family whose own name merely ends in brackets is not.
QHash<QString, QString> foundrySplitRows(const QStringList &rows);

// The row under which the list shows `family` as provided by a font file from `foundry`: the
// plain name when it is listed, else the one "family [foundry]" row (foundry compared without
// regard to case, as the font database does), else the only "family [...]" row, else family
// itself (the exact name the file carries, also for a name the list shows in another case).
QString listedNameFor(const QString &family, const QString &foundry, const QStringList &rows);

// The foundry that fontconfig reports for the face of `family` in the font file at path (which
// the toolkit shows in brackets when the family is split); empty when unknown.
QString fontFileFoundry(const QString &path, const QString &family);

} // namespace quillary

#endif
