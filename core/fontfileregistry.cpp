/*
 * Works out how the family-to-file registry changes when font files are unregistered, and matches
 * family names to the rows a font list shows. The planners rewrite a copy of the registry. Each
 * family of a removed file either moves to a remaining file that also provides it or is dropped.
 * The row helpers share one "family [foundry]" parser, and fontFileFoundry() reads a file's
 * foundry through fontconfig when that is built in.
 */
#include "fontfileregistry.h"

#include <QFile>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillary {

bool isListedFamilyName(const QString &family)
{
    return !family.isEmpty() && !family.startsWith(QLatin1Char('.'));
}

FontFileRemoval planFontFileRemoval(const QMap<QString, QString> &registry, const QString &family,
                                    const QMap<QString, QStringList> &remainingFiles)
{
    // A family absent from the registry yields the registry unchanged, an empty path and nothing
    // in alsoRemoved.
    const QString path = registry.value(family);
    if (path.isEmpty()) {
        FontFileRemoval removal;
        removal.registry = registry;
        return removal;
    }
    FontFileRemoval removal = planFontFilesRemoval(registry, {path}, family, remainingFiles);
    removal.path = path;
    return removal;
}

FontFileRemoval planFontFilesRemoval(const QMap<QString, QString> &registry,
                                     const QStringList &paths, const QString &family,
                                     const QMap<QString, QStringList> &remainingFiles)
{
    FontFileRemoval removal;
    removal.registry = registry;
    // The walk runs over the input map while only the copy is edited. Example: with registry {A:
    // x, B: x, C: y}, removing x for A with remainingFiles {z: [B]} moves B to z, drops A and
    // leaves alsoRemoved empty.
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (!paths.contains(it.value()))
            continue;

        QString provider;
        for (auto file = remainingFiles.cbegin(); file != remainingFiles.cend(); ++file) {
            // A provider must not be one of the files being removed; the first match in path order
            // wins.
            if (!paths.contains(file.key()) && file.value().contains(it.key())) {
                provider = file.key();
                break;
            }
        }

        if (!provider.isEmpty()) {
            removal.registry.insert(it.key(), provider);
        } else {
            removal.registry.remove(it.key());
            if (it.key() != family)
                removal.alsoRemoved << it.key();
        }
    }
    return removal;
}

namespace {

// "family [foundry]" split into its two parts; false for a name without a trailing bracket.
bool splitFoundry(const QString &row, QString *family, QString *foundry)
{
    // Example: "Sans [xyz]" gives open 4, family "Sans" and foundry mid(6, 3), which is "xyz";
    // open 0 is rejected because it would leave an empty family.
    if (!row.endsWith(QLatin1Char(']')))
        return false;
    const qsizetype open = row.lastIndexOf(QLatin1String(" ["));
    if (open <= 0)
        return false;
    *family = row.left(open);
    *foundry = row.mid(open + 2, row.size() - open - 3);
    return true;
}

} // namespace

QHash<QString, QString> foundrySplitRows(const QStringList &rows)
{
    QHash<QString, int> rowsPerFamily;
    QHash<QString, QString> candidates;
    for (const QString &row : rows) {
        QString family;
        QString foundry;
        if (splitFoundry(row, &family, &foundry)) {
            candidates.insert(row, family);
            ++rowsPerFamily[family];
        }
    }
    // Example: "Sans [a]" with a plain "Sans" row counts 2, so "Sans [a]" is returned; "Mono [x]"
    // alone counts 1 and is left out.
    for (const QString &row : rows) {
        if (rowsPerFamily.contains(row))
            ++rowsPerFamily[row];
    }
    QHash<QString, QString> split;
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        if (rowsPerFamily.value(it.value()) > 1)
            split.insert(it.key(), it.value());
    }
    return split;
}

QString listedNameFor(const QString &family, const QString &foundry, const QStringList &rows)
{
    if (rows.contains(family))
        return family;
    QStringList ofFamily;
    for (const QString &row : rows) {
        QString rowFamily;
        QString rowFoundry;
        if (splitFoundry(row, &rowFamily, &rowFoundry) && rowFamily == family) {
            if (!foundry.isEmpty() && rowFoundry.compare(foundry, Qt::CaseInsensitive) == 0)
                return row;
            ofFamily << row;
        }
    }
    // When several rows of the family exist and none matches the foundry, the choice is ambiguous,
    // so the plain name is returned.
    return ofFamily.size() == 1 ? ofFamily.first() : family;
}

QString fontFileFoundry(const QString &path, const QString &family)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    const QByteArray file = QFile::encodeName(path);
    int count = 1;
    // count starts at 1 so face 0 is always queried; each query sets it to the file's face count,
    // capped here at 1024.
    for (int index = 0; index < count && index < 1024; ++index) {
        FcPattern *pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(file.constData()),
                                             index, nullptr, &count);
        if (!pattern)
            return QString();
        FcChar8 *name = nullptr;
        FcChar8 *foundry = nullptr;
        QString result;
        bool found = false;
        // Only each face's first family value is compared, exactly; the first match decides even
        // when it carries no foundry, and an unreadable face ends the search empty.
        if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch
            && QString::fromUtf8(reinterpret_cast<const char *>(name)) == family) {
            found = true;
            if (FcPatternGetString(pattern, FC_FOUNDRY, 0, &foundry) == FcResultMatch)
                result = QString::fromUtf8(reinterpret_cast<const char *>(foundry));
        }
        FcPatternDestroy(pattern);
        if (found)
            return result;
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(family);
#endif
    return QString();
}

} // namespace quillary
