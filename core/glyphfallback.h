#ifndef QUILLARY_GLYPHFALLBACK_H
#define QUILLARY_GLYPHFALLBACK_H

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <QTextLayout>

namespace quillary {

// Chooses the family that draws a character some other family lacks.
//
// The toolkit answers that question itself whenever a font misses a glyph, by building a
// fallback list that checks every installed family against every other: seconds per family
// with tens of thousands installed. Here each character costs at most one fontconfig match (the
// character in the pattern's charset, the interface language as the preferred language), made
// the first time the character is met and kept for the rest of the run. A face already chosen
// for a character of the same script is asked first, so a sentence costs one match and is drawn
// in one face, not in whatever face ranks first for each of its characters. The choices are dropped
// whenever the font database changes, since an installed font may cover what nothing did.
// Without fontconfig nothing is chosen, and text shows the family's own missing-glyph box.
class GlyphFallback : public QObject
{
    Q_OBJECT

public:
    // The GUI thread's chooser, which the window and its views share. Needs the application
    // object.
    static GlyphFallback &shared();

    // A chooser of a thread's own, for text that thread lays out: the faces a chooser keeps are
    // its thread's. Create it in that thread; it forgets its choices when the font database
    // changes once its thread handles events again.
    GlyphFallback();

    // A family that the font database lists and whose own face has ucs4; empty when no
    // installed font has it. Its face is looked at through the font the text is drawn in with
    // that family put in (drawingFace), so that the engine built for looking is the one that
    // draws: each new engine costs a fontconfig match over every installed face.
    QString familyFor(char32_t ucs4, const QFont &drawingFont = QFont());

    // The interface language ("zh_CN", "zh_TW", "en_US"): among fonts that have a character,
    // those written for this language come first. A change forgets earlier choices.
    void setLanguage(const QString &code);
    QString language() const { return m_language; }

    // Forgets every choice; the next request for each character asks fontconfig again. Work
    // that prepare() has not done yet is dropped.
    void clear();

    // Chooses, between events, the faces for the characters of texts that font's own face
    // lacks, and loads each face in font's size, so that drawing the texts later (list rows
    // scrolled into view) asks nothing of fontconfig. A slice makes at most one fontconfig
    // match or runs a few milliseconds. Replaces preparation not done yet.
    void prepare(const QStringList &texts, const QFont &font);
    // Whether prepare() still has work to do.
    bool isPreparing() const { return m_prepareTimer.isActive(); }

    // How many fontconfig matches were made since the application started.
    int queryCount() const { return m_queries; }

private:
    QString query(char32_t ucs4, const QFont &drawingFont);
    void prepareSlice();

    struct ScriptFace
    {
        QString family;
        QRawFont face;
    };

    QHash<char32_t, QString> m_chosen;
    // The last face chosen for a character of each script.
    QHash<int, ScriptFace> m_byScript;
    QString m_language;
    int m_queries = 0;

    // What prepare() has left: texts whose characters are still to be collected, then the
    // characters still to be looked at.
    QTimer m_prepareTimer;
    QStringList m_prepareTexts;
    qsizetype m_prepareTextsDone = 0;
    QSet<char32_t> m_prepareSeen;
    QList<char32_t> m_prepareChars;
    qsizetype m_prepareCharsDone = 0;
    QFont m_prepareFont;
    QRawFont m_prepareOwn;
    // The faces loaded in the prepared font's size, by family.
    QHash<QString, QRawFont> m_preparedFaces;
};

// What fontconfig ranks first for a face with every one of characters, for the interface
// language languageCode ("zh_CN"; none when empty), with weakFamily (when not null) as a weak
// wish: the first of its family names that the toolkit lists and that accepts takes. Empty when
// that best match lacks a character, when no name is taken, or without fontconfig. With
// configuredFontsOnly, the process's application fonts take no part.
QString fontconfigFamilyWith(const QList<char32_t> &characters, const QString &languageCode,
                             const char *weakFamily,
                             const std::function<bool(const QString &)> &accepts,
                             bool configuredFontsOnly = false);

// How opaque characters of a fallback face are drawn, against their own face's.
inline constexpr float FallbackOpacity = 0.75f;

// The lighter tone of textColour in which characters of a fallback face are drawn, so the user
// sees at once what a family lacks. Still text to read: the window's slate text at this opacity
// keeps a contrast of 4.6:1 on white (any lighter falls under 4.5:1).
inline QColor fallbackTone(const QColor &textColour)
{
    QColor colour = textColour;
    colour.setAlphaF(colour.alphaF() * FallbackOpacity);
    return colour;
}

// One stretch of text drawn in one face.
struct TextRun
{
    int start = 0;
    int length = 0;
    QString fallbackFamily; // empty: the font's own face
    bool missing = false;   // characters no installed font has, shown as the font's own box
};

// The font that draws a run of family's characters in text set in font: font's size, style and
// strategy, with family as its only family.
QFont drawingFace(const QFont &font, const QString &family);

// A font that writes all of text in one face of its own, for a widget that measures and draws a
// short text (a title) through the toolkit alone: font itself when its face has every character,
// else font with the family that chooser picks for the first character it lacks, when that
// face has every character of text; nullopt when no such face is found. The toolkit would
// otherwise search every installed family for the characters the font lacks.
std::optional<QFont> wholeTextFont(const QString &text, const QFont &font, GlyphFallback &chooser);

// Splits text into stretches of the font's own face, of the faces that chooser picks for the
// characters that face lacks, and of characters no font has. White space, line breaks and
// combining marks stay with the run before them when its face has them.
QList<TextRun> fallbackRuns(const QString &text, const QFont &font, GlyphFallback &chooser);

// Whether the toolkit draws text of script (a QChar::Script) with face. It shapes some scripts
// (Indic, Syriac, Khmer…) only with a face whose layout tables name the script, and for any
// other face searches every family for one; a character of such a script counts as one the face
// lacks.
bool faceShapesScript(const QRawFont &face, int script);

// The character that starts at text[i], a surrogate pair read whole; *width is set to the code
// units it takes (1 or 2).
char32_t characterAt(const QString &text, qsizetype i, int *width);

// Characters that stay with the text around them when a face lacks them, instead of asking for
// a face of their own: spaces, marks and format characters (joiners, variation selectors).
bool followsItsRun(char32_t ucs4);

// The font that draws only its own face, never another font's glyphs.
QFont unmergedFont(QFont font);

// Text ready for a QTextLayout in font, with a character format per run: the font's own
// stretches in font, the others in their fallback face at the same size, in fallbackColour when
// it is valid.
//
// No run ever sends the toolkit into its own fallback search. Each run's face has every character
// of it, so its merging font never looks further. Unmerged fonts are no way out: the toolkit
// matches them per script, and a family it does not count as writing a script (digits after
// Arabic letters take the Arabic script) would be searched for among all families. Characters
// that no font has become U+FFFF, which no font maps and which belongs to no script, drawn
// unmerged: the font's own missing-glyph box.
struct FallbackText
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
};
FallbackText fallbackText(const QString &text, const QFont &font,
                          const QColor &fallbackColour = QColor());
FallbackText fallbackText(const QString &text, const QFont &font, const QColor &fallbackColour,
                          GlyphFallback &chooser);

} // namespace quillary

#endif // QUILLARY_GLYPHFALLBACK_H
