#ifndef QUILLARY_FONTFILEREGISTRY_H
#define QUILLARY_FONTFILEREGISTRY_H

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

} // namespace quillary

#endif
