// The settings file checks and the keys the window reads at start-up (language, geometry,
// preview, the install choice, the tag store) on arbitrary settings files.

#include "fuzzsupport.h"

#include "core/language.h"
#include "core/settingsfile.h"
#include "core/settingskeys.h"
#include "core/tagstore.h"

#include <QFile>
#include <QRect>
#include <QSettings>

using namespace quillary;

namespace {

// Checks a stored language code: an invalid one must name no Qt catalogue, and a valid one must
// hold only ASCII letters and underscores and name both catalogues from the code itself.
void checkLanguage(const QVariant &value)
{
    const QString code = language::storedCode(value);
    if (!language::isValidCode(code)) {
        if (!language::qtCatalogueName(code).isEmpty())
            fuzz::finding(QStringLiteral("Qt catalogue named for an invalid code: ") + code);
        return;
    }
    for (const QChar c : code) {
        if (!(c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            fuzz::finding(QStringLiteral("code of other characters taken: ") + code);
    }
    // For "de" the expected catalogues are ":/translations/lang_de.qm" and "qt_de"; any other name
    // is a finding.
    if (language::cataloguePath(code) != QStringLiteral(":/translations/lang_") + code + ".qm"
        || language::qtCatalogueName(code) != QStringLiteral("qt_") + code)
        fuzz::finding(QStringLiteral("catalogue named elsewhere for ") + code);
}

void checkTags(const TagStore &store)
{
    for (const QSet<QString> &tags : store.tags) {
        for (const QString &tag : tags) {
            const QString shown = displayedTag(tag);
            // A shown tag must stay within MaxTagLength units and must not end on a high
            // surrogate, which would mean a character cut in half.
            if (shown.size() > MaxTagLength || (!shown.isEmpty() && shown.back().isHighSurrogate()))
                fuzz::finding(QStringLiteral("tag shown too long or split"));
        }
    }
}

void readKeys(const QString &path)
{
    namespace keys = settings;
    QSettings settings(path, QSettings::IniFormat);
    checkLanguage(settings.value(keys::Language));
    // The values read here and below are thrown away; they only need not crash, and the language
    // and tags are the only ones checked.
    settings.value(keys::WindowGeometry, QRect(0, 0, 960, 600)).toRect();
    bool ok = false;
    settings.value(keys::PreviewFontSize, 24).toInt(&ok);
    settings.value(keys::PreviewPresetIndex, 0).toInt(&ok);
    settings.value(keys::PreviewLastText, QString()).toString();
    settings.value(keys::PreviewLanguageFilter).typeId();
    settings.value(keys::InstallForAllPrograms, false).toBool();
    checkTags(readTagStore(settings));
}

void checkInput(const QByteArray &bytes)
{
    const QString path = fuzz::writeInput(bytes, QStringLiteral(".conf"));

    // A file that may hold serialised data is moved aside whole, and the program never reads it.
    const SettingsFileCheck first = checkSettingsFile(path);
    if (first.outcome == SettingsFileCheck::MovedAside) {
        QFile moved(first.movedTo);
        if (QFile::exists(path) || !moved.open(QIODevice::ReadOnly) || moved.readAll() != bytes)
            fuzz::finding(QStringLiteral("a settings file moved aside other than whole"));
        moved.close();
        // The moved copy is removed so that the next input starts with an empty scratch folder.
        QFile::remove(first.movedTo);
        return;
    }
    // The written file is small and regular, so any outcome other than moved aside or usable is a
    // finding.
    if (first.outcome != SettingsFileCheck::Usable)
        fuzz::finding(QStringLiteral("a small regular settings file left alone"));
    readKeys(path);

    // The same file over the size limit is moved aside whole.
    if (!bytes.isEmpty()) {
        // A limit one byte below the input's size puts the file just over it: a 10-byte input gets
        // a limit of 9. Empty input is skipped, as its limit would be -1.
        const SettingsFileCheck check = checkSettingsFile(path, qint64(bytes.size()) - 1);
        QFile moved(check.movedTo);
        if (check.outcome != SettingsFileCheck::MovedAside || QFile::exists(path)
            || !moved.open(QIODevice::ReadOnly) || moved.readAll() != bytes)
            fuzz::finding(QStringLiteral("a settings file over the limit not moved aside whole"));
        moved.close();
        QFile::remove(check.movedTo);
    }
    QFile::remove(path);
}

} // namespace

QUILLARY_FUZZ_TARGET(false, checkInput)
