#include "specimensheet.h"

#include "familyfont.h"
#include "languagescripts.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>

namespace quillary {

namespace {

constexpr int WaterfallSizes[] = {9, 12, 18, 24, 36};
constexpr int GridColumns = 16;
constexpr int GridRows = 6;
constexpr qreal MarginPoints = 40;

struct Pangram
{
    const char *script;
    const char16_t *text;
};

const Pangram pangrams[] = {
    {"Latn", u"The quick brown fox jumps over the lazy dog"},
    {"Cyrl", u"Съешь же ещё этих мягких французских булок, да выпей чаю"},
    {"Grek", u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
    {"Hans", u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"},
    {"Hant", u"天地玄黃，宇宙洪荒。日月盈昃，辰宿列張。"},
    {"Kana", u"いろはにほへと ちりぬるを わかよたれそ つねならむ"},
    {"Hang", u"다람쥐 헌 쳇바퀴에 타고파"},
};

// Draws one family's sheet, starting new pages when the next piece would not fit.
class SheetPainter
{
public:
    SheetPainter(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter)
    {
        const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
        const qreal margin = points(MarginPoints);
        m_area = QRectF(0, 0, page.width(), page.height())
                     .adjusted(margin, margin, -margin, -margin);
        m_y = m_area.top();
    }

    void line(const QFont &font, const QString &text)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_writer);
        ensureRoom(metrics.height());
        const QString shown = metrics.elidedText(text, Qt::ElideRight, m_area.width());
        m_painter.drawText(QPointF(m_area.left(), m_y + metrics.ascent()), shown);
        m_y += metrics.height();
    }

    void gap(qreal pointsHigh) { m_y += points(pointsHigh); }

    // Each family starts on a page of its own.
    void startFamily(bool first)
    {
        if (!first)
            m_writer.newPage();
        m_y = m_area.top();
    }

    void grid(const QFont &font, const QList<char32_t> &characters)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_writer);
        const qreal cell = m_area.width() / GridColumns;
        const qreal rowHeight = std::max(cell * 0.7, metrics.height());
        for (int i = 0; i < characters.size(); ++i) {
            if (i % GridColumns == 0) {
                ensureRoom(rowHeight);
                if (i > 0)
                    m_y += rowHeight;
            }
            const QRectF box(m_area.left() + (i % GridColumns) * cell, m_y, cell, rowHeight);
            m_painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&characters.at(i), 1));
        }
        if (!characters.isEmpty())
            m_y += rowHeight;
    }

    qreal points(qreal value) const { return value * m_writer.resolution() / 72.0; }

private:
    void ensureRoom(qreal height)
    {
        if (m_y + height <= m_area.bottom() || m_y <= m_area.top())
            return;
        m_writer.newPage();
        m_y = m_area.top();
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRectF m_area;
    qreal m_y = 0;
};

// The family's own face only: a glyph it lacks shows as missing rather than in another font.
QFont ownFont(const QString &family, int pointSize)
{
    QFont font = familyFont(family, pointSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QList<char32_t> gridCharacters(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    QList<char32_t> characters;
    if (!raw.isValid())
        return characters;
    for (char32_t c = 0x21; c < 0x30000 && characters.size() < GridColumns * GridRows; ++c) {
        if (QChar::isPrint(c) && !QChar::isSpace(c) && raw.supportsCharacter(c))
            characters.append(c);
    }
    return characters;
}

void drawFamily(SheetPainter &sheet, const SpecimenFamily &family, const SpecimenTexts &texts)
{
    QFont label;
    label.setPointSize(8);
    sheet.line(ownFont(family.family, 28), family.family);
    sheet.line(label, family.family);
    sheet.gap(6);
    for (const QString &info : family.infoLines)
        sheet.line(label, info);
    sheet.gap(10);
    if (!texts.sample.isEmpty()) {
        for (const int size : WaterfallSizes)
            sheet.line(ownFont(family.family, size), texts.sample);
        sheet.gap(8);
    }
    for (const QString &preset : texts.presets) {
        for (const QString &presetLine : preset.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            sheet.line(ownFont(family.family, 12), presetLine);
    }
    sheet.gap(8);
    for (const QString &pangram : specimenPangrams(scriptsOfLanguages(family.languageKeys)))
        sheet.line(ownFont(family.family, 14), pangram);
    sheet.gap(8);
    const QFont gridFont = ownFont(family.family, 16);
    sheet.grid(gridFont, gridCharacters(gridFont));
}

} // namespace

QStringList specimenPangrams(const QStringList &scripts)
{
    QStringList texts;
    for (const Pangram &pangram : pangrams) {
        if (scripts.contains(QLatin1String(pangram.script)))
            texts << QString::fromUtf16(pangram.text);
    }
    return texts;
}

SpecimenOutcome writeSpecimenPdf(const QString &path, const QList<SpecimenFamily> &families,
                                 const SpecimenTexts &texts, const SpecimenProgress &progress,
                                 QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return SpecimenOutcome::Failed;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const int total = int(families.size());
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Quillary"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("cannot draw the PDF"));
        }
        SheetPainter sheet(writer, painter);
        for (int i = 0; i < total; ++i) {
            if (progress && !progress(i, total)) {
                painter.end();
                file.cancelWriting();
                return SpecimenOutcome::Cancelled;
            }
            sheet.startFamily(i == 0);
            drawFamily(sheet, families.at(i), texts);
        }
        painter.end();
    }
    if (progress && !progress(total, total)) {
        file.cancelWriting();
        return SpecimenOutcome::Cancelled;
    }
    if (!file.commit())
        return fail(file.errorString());
    return SpecimenOutcome::Written;
}

} // namespace quillary
