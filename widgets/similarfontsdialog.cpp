#include "similarfontsdialog.h"

#include "core/glyphfallback.h"
#include "widgets/familyitemdelegate.h"
#include "widgets/fittedfont.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTextLayout>
#include <QTreeView>
#include <QtMath>
#include <QVBoxLayout>

namespace quillary {

QString similarityReasonText(SimilarityReasons reasons)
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
    QString joined;
    for (const auto &entry : texts) {
        if (!reasons.testFlag(entry.reason))
            continue;
        const QString text = QCoreApplication::translate("MainWindow", entry.text);
        //: Joins two reasons why a font is similar ("字重相同" and "字宽相近").
        joined = joined.isEmpty() ? text
                                  : QCoreApplication::translate("MainWindow", "%1，%2")
                                        .arg(joined, text);
    }
    return joined;
}

// A text drawn run by run in the faces GlyphFallback chooses (fallbackText), wrapped to the
// widget's width: what a QLabel would show, without the toolkit's own fallback search.
class DrawnTextLabel : public QWidget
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

// Ranked families as two columns, name and reason, at most limit rows. Texts are made when a
// row is drawn, so a list of fifty thousand costs nothing until it is scrolled through.
class RankedFamiliesModel : public QAbstractTableModel
{
public:
    RankedFamiliesModel(const QList<RankedFamily> &ranked, int limit, QObject *parent)
        : QAbstractTableModel(parent), m_ranked(ranked),
          m_rows(int(qMin<qsizetype>(ranked.size(), limit)))
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows || role != Qt::DisplayRole)
            return QVariant();
        const RankedFamily &ranked = m_ranked.at(index.row());
        if (index.column() == 0)
            return ranked.family;
        const int key = int(ranked.reasons.toInt());
        auto text = m_reasonTexts.constFind(key);
        if (text == m_reasonTexts.constEnd())
            text = m_reasonTexts.insert(key, similarityReasonText(ranked.reasons));
        return *text;
    }

private:
    const QList<RankedFamily> m_ranked;
    int m_rows;
    mutable QHash<int, QString> m_reasonTexts;
};

namespace {

QTreeView *rankedView(const QString &objectName, QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setObjectName(objectName);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(new FamilyItemDelegate(view));
    view->setTextElideMode(Qt::ElideNone);
    view->header()->setStretchLastSection(true);
    return view;
}

} // namespace

SimilarFontsDialog::SimilarFontsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("similarFontsDialog"));
    setWindowTitle(QCoreApplication::translate("MainWindow", "相似字体"));
    resize(640, 520);
}

SimilarFontsDialog::~SimilarFontsDialog() = default;

void SimilarFontsDialog::setResult(const QString &family, const QString &heading,
                                   const QList<RankedFamily> &ranked)
{
    m_family = family;
    m_ranked = ranked;
    QString headingText = heading;
    while (headingText.endsWith(QLatin1Char('\n')))
        headingText.chop(1);

    auto *layout = new QVBoxLayout(this);
    m_heading = new DrawnTextLabel(headingText, this);
    m_heading->setObjectName(QStringLiteral("similarHeadingLabel"));
    layout->addWidget(m_heading);

    m_closest = rankedView(QStringLiteral("similarClosestView"), this);
    m_closestModel = new RankedFamiliesModel(m_ranked, Shown, this);
    m_closest->setModel(m_closestModel);
    m_closest->header()->resizeSection(0, 300);
    layout->addWidget(m_closest, 2);

    const int more = int(m_ranked.size()) - Shown;
    m_details = rankedView(QStringLiteral("similarDetailsView"), this);
    m_allModel = new RankedFamiliesModel(m_ranked, int(m_ranked.size()), this);
    m_details->setModel(m_allModel);
    m_details->header()->resizeSection(0, 300);
    m_details->hide();
    if (more > 0) {
        m_moreNote = new DrawnTextLabel(
            QCoreApplication::translate("MainWindow", "…另有 %n 种字体", nullptr, more), this);
        m_moreNote->setObjectName(QStringLiteral("similarMoreLabel"));
        layout->addWidget(m_moreNote);
    }
    layout->addWidget(m_details, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    if (more > 0) {
        m_detailsButton = buttons->addButton(QCoreApplication::translate("MainWindow", "完整列表"),
                                             QDialogButtonBox::ActionRole);
        m_detailsButton->setObjectName(QStringLiteral("similarDetailsButton"));
        m_detailsButton->setCheckable(true);
        connect(m_detailsButton, &QPushButton::toggled, this, &SimilarFontsDialog::toggleDetails);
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
}

QStringList SimilarFontsDialog::familiesToShow() const
{
    QStringList families{m_family};
    QSet<QString> seen{m_family};
    for (const RankedFamily &r : m_ranked) {
        if (!seen.contains(r.family)) {
            seen.insert(r.family);
            families.append(r.family);
        }
    }
    return families;
}

void SimilarFontsDialog::toggleDetails(bool shown)
{
    m_details->setVisible(shown);
}

} // namespace quillary
