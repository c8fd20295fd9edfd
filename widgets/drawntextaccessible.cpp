/*
 * Gives views that paint their own text an accessibility interface whose text is fetched through a
 * callback each time it is asked for, so a screen reader reads the view's current text. The
 * factory picks the callback by the view's type, and installDrawnTextAccessibility registers that
 * factory with the toolkit once. The text interface it exposes is read-only, with no selection,
 * cursor or character geometry.
 */
#include "drawntextaccessible.h"

#include "widgets/sampletextview.h"
#include "widgets/waterfallview.h"

namespace quillary {

DrawnTextAccessible::DrawnTextAccessible(QWidget *widget, std::function<QString()> text,
                                         std::function<QString()> description)
    : QAccessibleWidget(widget, QAccessible::StaticText)
    , m_text(std::move(text))
    , m_description(std::move(description))
{
}

QString DrawnTextAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Value:
        return m_text();
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? m_text() : name;
    }
    case QAccessible::Description: {
        const QString description = widget()->accessibleDescription();
        // The callback is used only when the widget has no description of its own and a callback
        // was given.
        return description.isEmpty() && m_description ? m_description() : description;
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

void *DrawnTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without this cast a screen reader would see only the name and value, not the text
    // interface's methods.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void DrawnTextAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString DrawnTextAccessible::text(int startOffset, int endOffset) const
{
    const QString all = m_text();
    if (startOffset < 0 || endOffset < startOffset)
        return QString();
    // mid clips an end past the text: for "Hello", offsets 2 and 10 give "llo".
    return all.mid(startOffset, endOffset - startOffset);
}

int DrawnTextAccessible::characterCount() const
{
    return int(m_text().size());
}

// One run without attributes over the whole text.
QString DrawnTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    // An offset equal to count, the end of the text, still falls within the one run.
    if (offset < 0 || offset > count) {
        *startOffset = -1;
        *endOffset = -1;
    } else {
        *startOffset = 0;
        *endOffset = count;
    }
    return QString();
}

namespace {

QAccessibleInterface *drawnTextFactory(const QString &, QObject *object)
{
    if (auto *sample = qobject_cast<SampleTextView *>(object))
        return new DrawnTextAccessible(sample, [sample] { return sample->text(); });
    if (auto *waterfall = qobject_cast<WaterfallView *>(object))
        return new DrawnTextAccessible(waterfall, [waterfall] { return waterfall->spokenText(); });
    // Other objects get no interface here, leaving them to the toolkit's other factories.
    return nullptr;
}

} // namespace

void installDrawnTextAccessibility()
{
    // The static is initialized once, so the factory is registered only once however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(drawnTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quillary
