/*
 * Switches the interface language: load takes both translators out of the application, reinstalls
 * each one whose catalogue loads, then records the code and fits the application font and the
 * shared glyph fallback to it, while recorded reads back the last stored code.
 */
#include "window/languageswitcher.h"

#include "core/applicationfont.h"
#include "core/glyphfallback.h"
#include "core/language.h"
#include "core/settingskeys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace quillary {

LanguageSwitcher::LanguageSwitcher(QObject *parent)
    : QObject(parent)
    , m_translator(new QTranslator(this))
    , m_qtTranslator(new QTranslator(this))
{
}

void LanguageSwitcher::load(const QString &language)
{
    // Removing both first means that a language whose catalogues fail to load falls back to the
    // source texts instead of keeping the previous language's.
    QCoreApplication::removeTranslator(m_translator);
    QCoreApplication::removeTranslator(m_qtTranslator);

    // An empty toolkit catalogue name means no toolkit translator is installed, and the toolkit
    // keeps its built-in texts.
    const QString qtCatalogue = language::qtCatalogueName(language);
    if (!qtCatalogue.isEmpty()
        && m_qtTranslator->load(qtCatalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator);

    const QString path = language::cataloguePath(language);
    if (language::isValidCode(language) && QFile::exists(path)) {
        if (m_translator->load(path))
            QCoreApplication::installTranslator(m_translator);
        else
            qWarning() << "Failed to load translation file:" << path;
    } else {
        qWarning() << "Translation file not found:" << path;
    }

    // The code is recorded even when neither catalogue loaded.
    m_current = language;
    // Before any text of the new language is laid out: a window font that cannot write it would
    // send every such text through the toolkit's own glyph fallback.
    fitApplicationFontToLanguage(language);
    GlyphFallback::shared().setLanguage(language);
}

QString LanguageSwitcher::recorded()
{
    const QSettings stored(QString(settings::LanguageOrganization),
                           QString(settings::LanguageApplication));
    return language::storedCode(stored.value(settings::Language));
}

} // namespace quillary
