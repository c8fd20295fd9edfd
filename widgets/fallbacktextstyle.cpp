/*
 * Replaces item-text drawing for single-line texts that the painter's font cannot cover alone.
 * Such a text is laid out with fallbackText's formats in a QTextLayout. Mnemonic markers are
 * stripped before the coverage check. Texts that are empty, span several lines or are wholly
 * covered go to QProxyStyle with the original text, so its shortcut markers still reach the base
 * style.
 */
#include "widgets/fallbacktextstyle.h"

#include "core/glyphfallback.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace quillary {

namespace {

// The text as drawn: "&&" is one ampersand and a single "&" only marks a shortcut.
QString withoutMnemonics(const QString &text)
{
    // "a&b" becomes "ab" and "&&" becomes "&"; a trailing "&" is kept because nothing follows it.
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

bool fontHasAll(const QFont &font, const QString &text)
{
    const QList<TextRun> runs = fallbackRuns(text, font, GlyphFallback::shared());
    // Covered only when fallbackRuns yields at most one run, and that run names no fallback family
    // and has no missing characters.
    return runs.size() <= 1 && (runs.isEmpty() || runs.first().fallbackFamily.isEmpty())
           && (runs.isEmpty() || !runs.first().missing);
}

} // namespace

FallbackTextStyle *FallbackTextStyle::shared()
{
    // Widgets keep using their style while they are destroyed, at any time up to the end.
    static FallbackTextStyle *style = new FallbackTextStyle;
    return style;
}

void FallbackTextStyle::drawItemText(QPainter *painter, const QRect &rect, int flags,
                                     const QPalette &palette, bool enabled, const QString &text,
                                     QPalette::ColorRole textRole) const
{
    // Mnemonics are removed only when the flags ask to show them; otherwise every "&" is drawn as
    // it is.
    const QString shown = flags & Qt::TextShowMnemonic ? withoutMnemonics(text) : text;
    if (shown.isEmpty() || shown.contains(QLatin1Char('\n'))
        || fontHasAll(painter->font(), shown)) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }

    // Only the flags' horizontal alignment is kept, and wrapping is off. With the line as wide as
    // rect, alignment places the text inside rect.
    const FallbackText drawable = fallbackText(shown, painter->font());
    QTextLayout layout(drawable.text, painter->font());
    layout.setFormats(drawable.formats);
    QTextOption option(Qt::Alignment(flags) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(rect.width());
    layout.endLayout();
    if (!line.isValid())
        return;

    // The layout places text only horizontally, so vertical alignment is applied here; with
    // neither flag the line sits at rect's top.
    qreal top = rect.top();
    if (flags & Qt::AlignVCenter)
        top += (rect.height() - line.height()) / 2;
    else if (flags & Qt::AlignBottom)
        top += rect.height() - line.height();
    const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    // With NoRole the painter's current pen is kept; save and restore keep any pen change from
    // outlasting this call.
    if (textRole != QPalette::NoRole)
        painter->setPen(palette.color(group, textRole));
    layout.draw(painter, QPointF(rect.left(), top));
    painter->restore();
}

} // namespace quillary
