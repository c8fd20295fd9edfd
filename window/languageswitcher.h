#ifndef QUILLARY_LANGUAGESWITCHER_H
#define QUILLARY_LANGUAGESWITCHER_H

#include <QObject>
#include <QString>

class QTranslator;

namespace quillary {

// The interface language in force, with its two catalogues: the program's own and the
// toolkit's (standard buttons and dialogs).
class LanguageSwitcher : public QObject
{
    Q_OBJECT

public:
    explicit LanguageSwitcher(QObject *parent = nullptr);

    QString current() const { return m_current; }

    // Installs the catalogues of language and fits the application font to it. A code that is
    // not made of letters and "_" is a language without catalogue: it is in force like any
    // other, but never becomes part of a file name. The caller retranslates the widgets.
    void load(const QString &language);

    // The language the last switch recorded, read from its own settings scope.
    static QString recorded();

private:
    QTranslator *m_translator;
    QTranslator *m_qtTranslator;
    QString m_current;
};

} // namespace quillary

#endif
