/*
 * Keeps placeholder text readable against its field. contrastRatio compares two colours by
 * relative luminance. readableTone finds the faintest blend of the text colour into the base that
 * reaches a given ratio. keepPlaceholdersReadable installs one application-wide event filter, and
 * on each palette change that filter writes this tone into the PlaceholderText role of text-entry
 * widgets.
 */
#include "placeholdercontrast.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillary {

namespace {

double channel(double value)
{
    // Turns an sRGB channel in 0–1 into linear light: linear at the low end, a 2.4 power curve
    // above it.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
           + 0.0722 * channel(colour.blueF());
}

QColor over(const QColor &top, const QColor &base, double opacity)
{
    // Blends top over base channel by channel at the given opacity; the result is opaque whatever
    // the inputs' alpha.
    return QColor::fromRgbF(float(top.redF() * opacity + base.redF() * (1 - opacity)),
                            float(top.greenF() * opacity + base.greenF() * (1 - opacity)),
                            float(top.blueF() * opacity + base.blueF() * (1 - opacity)));
}

class PlaceholderFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the widgets that show placeholders: any other keeps inheriting its palette.
        if (event->type() != QEvent::PaletteChange
            || !(qobject_cast<QLineEdit *>(watched) || qobject_cast<QComboBox *>(watched)
                 || qobject_cast<QTextEdit *>(watched)
                 || qobject_cast<QPlainTextEdit *>(watched)))
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QPalette palette = widget->palette();
        bool changed = false;
        // The Disabled group keeps whatever the palette already holds.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor base = palette.color(group, QPalette::Base);
            const QColor wanted = readableTone(palette.color(group, QPalette::Text), base);
            if (palette.color(group, QPalette::PlaceholderText) != wanted) {
                palette.setColor(group, QPalette::PlaceholderText, wanted);
                changed = true;
            }
        }
        // The new palette sends one more change, which finds nothing left to do.
        if (changed)
            widget->setPalette(palette);
        return false;
    }
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Runs from 1 for equal luminance to 21 for black against white; the order of a and b does not
    // matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTone(const QColor &text, const QColor &base, double minimum)
{
    // Translucent colours are flattened first, the base onto white and the text onto that base, so
    // luminance is measured on the colours seen.
    const QColor opaqueBase = base.alpha() == 255 ? base : over(base, Qt::white, base.alphaF());
    const QColor opaqueText = over(text, opaqueBase, text.alphaF());
    // Tries opacity 0.5, 0.55 and so on below 1 and returns the first that reaches minimum.
    // Example: black on white at 0.5 is mid grey, about 3.98:1, which passes 3 but not 4.5.
    for (double opacity = 0.5; opacity < 1.0; opacity += 0.05) {
        const QColor tone = over(opaqueText, opaqueBase, opacity);
        if (contrastRatio(tone, opaqueBase) >= minimum)
            return tone;
    }
    // When no blend reaches minimum, the full text colour is used.
    return opaqueText;
}

void keepPlaceholdersReadable()
{
    // Initialised once, so repeated calls install a single filter. Parented to qApp, the filter is
    // deleted with the application, which must exist at the first call.
    static QObject *const filter = [] {
        auto *made = new PlaceholderFilter(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(filter);
}

} // namespace quillary
