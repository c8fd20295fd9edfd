#include "similarfontsdialog.h"

#include "core/glyphfallback.h"
#include "widgets/drawntextaccessible.h"
#include "widgets/facetext.h"
#include "widgets/familyitemdelegate.h"
#include "widgets/fittedfont.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTextLayout>
#include <QTreeView>
#include <QtMath>
#include <QVBoxLayout>

namespace quillary {

QString similarityReasonText(SimilarityReasons reasons, const QString &categoryText)
{
    // Source texts of the window's catalogue, listed where lupdate finds them.
    static const struct
    {
        SimilarityReason reason;
        const char *text;
    } texts[] = {
        {SimilarityReason::SameWeight, QT_TRANSLATE_NOOP("MainWindow", "字重相同")},
        {SimilarityReason::SimilarWeight, QT_TRANSLATE_NOOP("MainWindow", "字重相近")},
        {SimilarityReason::SameWidth, QT_TRANSLATE_NOOP("MainWindow", "字宽相同")},
        {SimilarityReason::SimilarWidth, QT_TRANSLATE_NOOP("MainWindow", "字宽相近")},
        {SimilarityReason::SameXHeight, QT_TRANSLATE_NOOP("MainWindow", "x 字高相同")},
        {SimilarityReason::SimilarXHeight, QT_TRANSLATE_NOOP("MainWindow", "x 字高相近")},
        {SimilarityReason::SameContrast, QT_TRANSLATE_NOOP("MainWindow", "笔画对比相同")},
        {SimilarityReason::SimilarContrast, QT_TRANSLATE_NOOP("MainWindow", "笔画对比相近")},
        {SimilarityReason::SameSlant, QT_TRANSLATE_NOOP("MainWindow", "倾斜相同")},
        {SimilarityReason::SimilarSlant, QT_TRANSLATE_NOOP("MainWindow", "倾斜相近")},
        {SimilarityReason::SameCategoryOnly, QT_TRANSLATE_NOOP("MainWindow", "仅分类相同")},
    };
    const bool sameCategory =
        reasons.testFlag(SimilarityReason::SameCategory) && !categoryText.isEmpty();
    QStringList parts;
    for (const auto &entry : texts) {
        // The category named says more than "only the category".
        if (entry.reason == SimilarityReason::SameCategoryOnly && sameCategory)
            continue;
        if (reasons.testFlag(entry.reason))
            parts.append(QCoreApplication::translate("MainWindow", entry.text));
    }
    if (sameCategory) {
        //: A reason why a font is similar; %1 is a category ("无衬线字体")
        parts.append(QCoreApplication::translate("MainWindow", "同类: %1").arg(categoryText));
    }
    QString joined;
    for (const QString &text : std::as_const(parts)) {
        //: Joins two reasons why a font is similar ("字重相同" and "字宽相近").
        joined = joined.isEmpty() ? text
                                  : QCoreApplication::translate("MainWindow", "%1，%2")
                                        .arg(joined, text);
    }
    return joined;
}

QString closenessText(const RankedFamily &ranked)
{
    if (!ranked.measured || ranked.reasons.testFlag(SimilarityReason::NotMeasured))
        //: Said of a font whose look could not be read, in place of how close it is
        return QCoreApplication::translate("MainWindow", "未测量");
    //: How close a font looks to the chosen one; %1 is a number from 0 to 100
    return QCoreApplication::translate("MainWindow", "%1%").arg(qBound(0, ranked.closeness, 100));
}

// A widget that draws text itself, as a screen reader should hear it (DrawnTextAccessible).
class DrawnText
{
public:
    virtual ~DrawnText() = default;
    virtual QString spokenName() const = 0;
    virtual QString spokenDescription() const { return QString(); }
};

// A text drawn run by run in the faces GlyphFallback chooses (fallbackText), wrapped to the
// widget's width: what a QLabel would show, without the toolkit's own fallback search.
class DrawnTextLabel : public QWidget, public DrawnText
{
public:
    DrawnTextLabel(const QString &text, QWidget *parent) : QWidget(parent)
    {
        // A line break of the text stays one in the layout, which takes no '\n'.
        m_text = text;
        m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        prepare();
    }

    QString text() const { return m_text; }
    QString spokenName() const override
    {
        QString spoken = m_text;
        return spoken.replace(QChar::LineSeparator, QLatin1Char('\n'));
    }

    QSize sizeHint() const override
    {
        const int width = qMin(lineHeight() * 40, naturalWidth());
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {lineHeight() * 4, lineHeight()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextLayout layout;
        return qCeil(layOut(layout, width, true).height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QTextLayout layout;
        layOut(layout, width(), true);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        layout.draw(&painter, QPointF(0, 0));
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange) {
            prepare();
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }

private:
    void prepare() { m_drawable = fallbackText(m_text, font()); }

    int lineHeight() const { return fontMetrics().height(); }

    int naturalWidth() const
    {
        QTextLayout layout;
        return qCeil(layOut(layout, 0, false).width());
    }

    // Lays the text out, wrapped at width or on lines of their own length, and answers the
    // width of its longest line and its height.
    QSizeF layOut(QTextLayout &layout, qreal width, bool wrap) const
    {
        layout.setText(m_drawable.text);
        layout.setFont(font());
        layout.setFormats(m_drawable.formats);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                : QTextOption::NoWrap);
        layout.setTextOption(option);
        qreal y = 0;
        qreal widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrap ? width : 1e6);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = qMax(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return {widest, y};
    }

    QString m_text;
    FallbackText m_drawable;
};

namespace {

// The sample words by script, Latin first: what a family draws when the user typed nothing.
// Each is a handful of letters that tell designs of its script apart. Cyrillic and Greek come
// last: fonts made for Chinese or Japanese carry them too, as extras.
const QStringList &scriptSamples()
{
    static const QStringList samples = {
        QStringLiteral("Hamburgefonstiv"),
        QStringLiteral("天地永和山水"),
        QStringLiteral("ひらがな カタカナ"),
        QStringLiteral("한글 가나다라"),
        QStringLiteral("أبجد هوز"),
        QStringLiteral("אבגד הוז"),
        QStringLiteral("देवनागरी"),
        QStringLiteral("ภาษาไทย"),
        QStringLiteral("ქართული"),
        QStringLiteral("Հայերեն"),
        QStringLiteral("Гамбургефонстив"),
        QStringLiteral("Αλφάβητο γραφή"),
    };
    return samples;
}

// A typed sample is cut to its first line and this many characters: the rows show a word or
// two, not the preview's paragraph.
constexpr int MaxTypedSample = 40;

// Draws text in the interface font (with faces GlyphFallback chooses for what it lacks) in one
// line within rect, vertically centred, at its left or right; answers its width.
qreal drawInterfaceText(QPainter *painter, const QRectF &rect, const QString &text,
                        const QFont &font, const QColor &colour, bool alignRight = false)
{
    if (text.isEmpty())
        return 0;
    const FallbackText drawable = fallbackText(text, font);
    QTextLayout layout(drawable.text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(drawable.formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return 0;
    const qreal width = line.naturalTextWidth();
    const qreal x = alignRight ? rect.right() - width : rect.left();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setPen(colour);
    layout.draw(painter, QPointF(x, rect.top() + (rect.height() - line.height()) / 2));
    painter->restore();
    return width;
}

// Draws a face's text laid out by FaceText, vertically centred in rect and cut at its edges.
void drawFaceText(QPainter *painter, const QRectF &rect, const FaceText::Drawn &drawn)
{
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    FaceText::draw(painter, QPointF(rect.left(), rect.top() + (rect.height() - drawn.height) / 2),
                   drawn);
    painter->restore();
}

QFont withPixelSize(QFont font, int pixels)
{
    font.setPixelSize(qMax(1, pixels));
    return font;
}

int interfacePixelSize(const QFont &font)
{
    return qMax(8, QFontInfo(font).pixelSize());
}

} // namespace

// What the dialog draws each family with: its face, its sample text and the drawn texts.
class FamilyPictures
{
public:
    FamilyPictures(const SimilarSamples &samples, const QFont &interfaceFont)
        : m_samples(samples), m_probeFont(withPixelSize(interfaceFont, 16))
    {
        m_typed = samples.typedText.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (m_typed.size() > MaxTypedSample)
            m_typed = m_typed.left(MaxTypedSample).trimmed() + QChar(0x2026);
    }

    // The chosen family: its script comes first for every other family.
    void setChosen(const QString &family)
    {
        m_preferred = -1;
        m_preferred = scriptOf(face(family));
    }

    FaceFile face(const QString &family)
    {
        auto found = m_faces.constFind(family);
        if (found == m_faces.constEnd())
            found = m_faces.insert(family, m_samples.faceFile ? m_samples.faceFile(family)
                                                              : FaceFile());
        return *found;
    }

    QString sample(const QString &family)
    {
        if (!m_typed.isEmpty())
            return m_typed;
        auto found = m_sampleOf.constFind(family);
        if (found == m_sampleOf.constEnd()) {
            const int script = scriptOf(face(family));
            found = m_sampleOf.insert(
                family, scriptSamples().at(script >= 0 ? script : qMax(0, m_preferred)));
        }
        return *found;
    }

    QString categoryText(FontCategory category) const
    {
        return m_samples.categoryText ? m_samples.categoryText(category) : QString();
    }

    FaceText &text() { return m_text; }

private:
    // The first script whose sample face maps whole: the chosen family's script first, then
    // Latin and the others in order; -1 when it maps none.
    int scriptOf(const FaceFile &file)
    {
        if (!file.isValid())
            return -1;
        QList<int> order;
        if (m_preferred >= 0)
            order.append(m_preferred);
        for (int i = 0; i < scriptSamples().size(); ++i) {
            if (i != m_preferred)
                order.append(i);
        }
        for (const int script : std::as_const(order)) {
            if (m_text.maps(file, scriptSamples().at(script), m_probeFont))
                return script;
        }
        return -1;
    }

    SimilarSamples m_samples;
    QFont m_probeFont;
    QString m_typed;
    int m_preferred = -1;
    QHash<QString, FaceFile> m_faces;
    QHash<QString, QString> m_sampleOf;
    FaceText m_text;
};

// Ranked families as three columns, name, reason and closeness, at most limit rows. Texts are
// made when a row is drawn or read, so a list of fifty thousand costs nothing until it is
// scrolled through.
class RankedFamiliesModel : public QAbstractTableModel
{
public:
    RankedFamiliesModel(const QList<RankedFamily> &ranked, int limit, FamilyPictures &pictures,
                        QObject *parent)
        : QAbstractTableModel(parent), m_ranked(ranked),
          m_rows(int(qMin<qsizetype>(ranked.size(), limit))), m_pictures(pictures)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows)
            return QVariant();
        const RankedFamily &ranked = m_ranked.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return ranked.family;
            return index.column() == 1 ? reasonText(ranked) : closenessText(ranked);
        case Qt::AccessibleTextRole:
            if (index.column() != 0)
                return data(index, Qt::DisplayRole);
            return joined(joined(ranked.family, reasonText(ranked)), closenessText(ranked));
        case Qt::AccessibleDescriptionRole:
            return index.column() == 0 ? m_pictures.sample(ranked.family) : QVariant();
        default:
            return QVariant();
        }
    }

private:
    static QString joined(const QString &a, const QString &b)
    {
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() ? b : a;
        return QCoreApplication::translate("MainWindow", "%1，%2").arg(a, b);
    }

    QString reasonText(const RankedFamily &ranked) const
    {
        const quint64 key = quint64(ranked.reasons.toInt()) << 8 | quint64(ranked.category);
        auto text = m_reasonTexts.constFind(key);
        if (text == m_reasonTexts.constEnd())
            text = m_reasonTexts.insert(
                key, similarityReasonText(ranked.reasons, m_pictures.categoryText(ranked.category)));
        return *text;
    }

    const QList<RankedFamily> m_ranked;
    int m_rows;
    FamilyPictures &m_pictures;
    mutable QHash<quint64, QString> m_reasonTexts;
};

namespace {

// The bands of a picture: the name over its sample, in pixel sizes that follow the interface
// font's, and (in a list row) the reason under them.
struct PictureBands
{
    int padding = 6;
    int nameSize = 0;
    int sampleSize = 0;
    int nameHeight = 0;
    int sampleHeight = 0;

    PictureBands(const QFont &font, qreal nameScale, qreal sampleScale)
    {
        const int base = interfacePixelSize(font);
        nameSize = qRound(base * nameScale);
        sampleSize = qRound(base * sampleScale);
        nameHeight = qCeil(nameSize * 1.5);
        sampleHeight = qCeil(sampleSize * 1.45);
    }
};

// A list row: the family's name drawn in its own face with the closeness figure at the right,
// its sample under it, and the reason under that, in the interface font. The style draws the
// row's background, selection and focus as for any row.
class SimilarRowDelegate : public FamilyItemDelegate
{
public:
    SimilarRowDelegate(FamilyPictures &pictures, QObject *parent)
        : FamilyItemDelegate(parent), m_pictures(pictures)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const PictureBands bands(option.font, NameScale, SampleScale);
        return {bands.sampleSize * 12, 2 * bands.padding + bands.nameHeight + bands.sampleHeight
                                           + QFontMetrics(option.font).height()};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QColor colour = cachedTextColour(row);
        row.text.clear();
        QStyle *style = row.widget ? row.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);

        const QString family = index.siblingAtColumn(0).data().toString();
        const QString reason = index.siblingAtColumn(1).data().toString();
        const QString closeness = index.siblingAtColumn(2).data().toString();
        const FaceFile face = m_pictures.face(family);
        const PictureBands bands(row.font, NameScale, SampleScale);
        const QRectF inner = QRectF(row.rect).adjusted(bands.padding, bands.padding,
                                                      -bands.padding, -bands.padding);
        QRectF band(inner.left(), inner.top(), inner.width(), bands.nameHeight);
        const qreal figure = drawInterfaceText(painter, band, closeness, row.font, colour, true);
        FaceText &text = m_pictures.text();
        drawFaceText(painter, band.adjusted(0, 0, -figure - bands.padding * 2, 0),
                     text.text(face, family, withPixelSize(row.font, bands.nameSize), colour));
        band.translate(0, bands.nameHeight);
        band.setHeight(bands.sampleHeight);
        drawFaceText(painter, band,
                     text.text(face, m_pictures.sample(family),
                               withPixelSize(row.font, bands.sampleSize), colour));
        band.translate(0, bands.sampleHeight);
        band.setBottom(inner.bottom());
        QColor muted = colour;
        muted.setAlphaF(colour.alphaF() * 0.7f);
        drawInterfaceText(painter, band, reason, row.font, muted);
    }

private:
    static constexpr qreal NameScale = 1.25;
    static constexpr qreal SampleScale = 2.2;
    FamilyPictures &m_pictures;
};

QTreeView *rankedView(const QString &objectName, const QString &accessibleName,
                      RankedFamiliesModel *model, FamilyPictures &pictures, QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setObjectName(objectName);
    view->setAccessibleName(accessibleName);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setItemDelegate(new SimilarRowDelegate(pictures, view));
    view->setModel(model);
    // The reason and the closeness are drawn inside the name's row; the columns are there for
    // whoever reads the model.
    view->setColumnHidden(1, true);
    view->setColumnHidden(2, true);
    view->header()->setStretchLastSection(true);
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(0, 0));
    return view;
}

} // namespace

// The chosen family's name and sample, drawn large in its own face at the top of the dialog.
class ChosenFamilySample : public QWidget, public DrawnText
{
public:
    ChosenFamilySample(const QString &family, FamilyPictures &pictures, QWidget *parent)
        : QWidget(parent), m_family(family), m_pictures(pictures)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QString spokenName() const override { return m_family; }
    QString spokenDescription() const override { return m_pictures.sample(m_family); }

    QSize sizeHint() const override
    {
        const PictureBands bands(font(), NameScale, SampleScale);
        return {bands.sampleSize * 10, 2 * bands.padding + bands.nameHeight + bands.sampleHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const PictureBands bands(font(), NameScale, SampleScale);
        const QColor colour = palette().color(QPalette::WindowText);
        const FaceFile face = m_pictures.face(m_family);
        QRectF band(bands.padding, bands.padding, width() - 2 * bands.padding, bands.nameHeight);
        FaceText &text = m_pictures.text();
        drawFaceText(&painter, band,
                     text.text(face, m_family, withPixelSize(font(), bands.nameSize), colour));
        band.translate(0, bands.nameHeight);
        band.setHeight(bands.sampleHeight);
        drawFaceText(&painter, band,
                     text.text(face, m_pictures.sample(m_family),
                               withPixelSize(font(), bands.sampleSize), colour));
    }

private:
    static constexpr qreal NameScale = 1.5;
    static constexpr qreal SampleScale = 3.2;
    QString m_family;
    FamilyPictures &m_pictures;
};

namespace {

QAccessibleInterface *drawnTextAccessible(const QString &, QObject *object)
{
    auto *drawn = object && object->isWidgetType() ? dynamic_cast<DrawnText *>(object) : nullptr;
    if (!drawn)
        return nullptr;
    return new DrawnTextAccessible(
        static_cast<QWidget *>(object), [drawn] { return drawn->spokenName(); },
        [drawn] { return drawn->spokenDescription(); });
}

} // namespace

SimilarFontsDialog::SimilarFontsDialog(QWidget *parent) : QDialog(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(drawnTextAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("similarFontsDialog"));
    setWindowTitle(QCoreApplication::translate("MainWindow", "相似字体"));
    resize(720, 680);
}

SimilarFontsDialog::~SimilarFontsDialog() = default;

void SimilarFontsDialog::setResult(const QString &family, const QString &heading,
                                   const QList<RankedFamily> &ranked,
                                   const SimilarSamples &samples)
{
    m_family = family;
    m_ranked = ranked;
    m_pictures = std::make_unique<FamilyPictures>(samples, font());
    m_pictures->setChosen(family);
    QString headingText = heading;
    while (headingText.endsWith(QLatin1Char('\n')))
        headingText.chop(1);

    auto *layout = new QVBoxLayout(this);
    m_heading = new DrawnTextLabel(headingText, this);
    m_heading->setObjectName(QStringLiteral("similarHeadingLabel"));
    layout->addWidget(m_heading);
    m_chosen = new ChosenFamilySample(family, *m_pictures, this);
    m_chosen->setObjectName(QStringLiteral("similarChosenSample"));
    layout->addWidget(m_chosen);

    m_closestModel = new RankedFamiliesModel(m_ranked, Shown, *m_pictures, this);
    m_closest = rankedView(QStringLiteral("similarClosestView"),
                           QCoreApplication::translate("MainWindow", "最相似的字体"),
                           m_closestModel, *m_pictures, this);
    layout->addWidget(m_closest, 1);

    // The full list takes the place of the closest families: it begins with them.
    m_allModel = new RankedFamiliesModel(m_ranked, int(m_ranked.size()), *m_pictures, this);
    m_details = rankedView(QStringLiteral("similarDetailsView"),
                           QCoreApplication::translate("MainWindow", "全部相似字体"), m_allModel,
                           *m_pictures, this);
    m_details->hide();
    layout->addWidget(m_details, 1);

    const int more = int(m_ranked.size()) - Shown;
    if (more > 0) {
        m_moreNote = new DrawnTextLabel(
            QCoreApplication::translate("MainWindow", "…另有 %n 种字体", nullptr, more), this);
        m_moreNote->setObjectName(QStringLiteral("similarMoreLabel"));
        layout->addWidget(m_moreNote);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    if (more > 0) {
        m_detailsButton = buttons->addButton(QCoreApplication::translate("MainWindow", "完整列表"),
                                             QDialogButtonBox::ActionRole);
        m_detailsButton->setObjectName(QStringLiteral("similarDetailsButton"));
        m_detailsButton->setCheckable(true);
        connect(m_detailsButton, &QPushButton::toggled, this, &SimilarFontsDialog::showFullList);
    }
    m_showInList = buttons->addButton(QCoreApplication::translate("MainWindow", "在列表中显示"),
                                      QDialogButtonBox::ActionRole);
    m_showInList->setObjectName(QStringLiteral("showInListButton"));
    for (QAbstractButton *button : buttons->buttons())
        fitFontToTexts(button, {button->text()});
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_showInList, &QPushButton::clicked, this, [this] {
        emit showInListRequested(familiesToShow());
        accept();
    });
    m_closest->setFocus();
}

QStringList SimilarFontsDialog::familiesToShow() const
{
    QStringList families{m_family};
    QSet<QString> seen{m_family};
    for (const RankedFamily &r : m_ranked.mid(0, Shown)) {
        if (!seen.contains(r.family)) {
            seen.insert(r.family);
            families.append(r.family);
        }
    }
    return families;
}

// One list at a time: the full one, which starts with the closest families, in their place and
// at the same row, or the closest ones alone with the note of how many more there are.
void SimilarFontsDialog::showFullList(bool shown)
{
    QTreeView *from = shown ? m_closest : m_details;
    QTreeView *to = shown ? m_details : m_closest;
    const int row = qMin(from->currentIndex().row(), to->model()->rowCount() - 1);
    if (row >= 0) {
        to->setCurrentIndex(to->model()->index(row, 0));
        to->scrollTo(to->currentIndex());
    }
    const bool focused = from->hasFocus();
    from->hide();
    to->show();
    if (focused)
        to->setFocus();
    if (m_moreNote)
        m_moreNote->setVisible(!shown);
}

} // namespace quillary
