/*
 * The dialog edits a collection's name and rule. The constructor fills a name field, an all/any
 * join box and a two-column table, and addRow makes each condition row as a field combo box beside
 * a value line edit. Every edit to the name, to a row's field or value, or to the set of rows
 * calls check. check enables OK only when the trimmed name is non-empty and rule() reads. rule()
 * rebuilds a CollectionRule from the rows and passes it through the rule text's print and parse,
 * so anything the text form refuses gives nullopt.
 */
#include "widgets/collectiondialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillary {

namespace {

using Field = CollectionCondition::Field;

// Fields whose value is a comma-separated list; rule() splits only these, so "Noto Sans, 10" under
// SimilarTo becomes "Noto Sans" and "10".
bool listField(Field field)
{
    return field == Field::AnyTag || field == Field::AllTags || field == Field::SimilarTo;
}

} // namespace

CollectionDialog::CollectionDialog(const Collection &collection, QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(collection.name, this))
    , m_join(new QComboBox(this))
    , m_rows(new QTableWidget(0, 2, this))
{
    // Every text is looked up in the MainWindow translation context, so the dialog shares that
    // context's translations.
    setWindowTitle(QCoreApplication::translate("MainWindow", "编辑字体集"));
    setObjectName(QStringLiteral("collectionDialog"));
    m_name->setObjectName(QStringLiteral("collectionNameEdit"));
    m_name->setAccessibleName(QCoreApplication::translate("MainWindow", "字体集名称"));
    m_join->setObjectName(QStringLiteral("collectionJoinBox"));
    m_join->setAccessibleName(QCoreApplication::translate("MainWindow", "条件的组合方式"));
    // The item data is what rule() reads back as matchAny: index 0 means all, index 1 means any,
    // which the constructor relies on when it restores the join.
    m_join->addItem(QCoreApplication::translate("MainWindow", "满足全部条件"), false);
    m_join->addItem(QCoreApplication::translate("MainWindow", "满足任一条件"), true);
    m_rows->setObjectName(QStringLiteral("collectionRuleTable"));
    m_rows->setAccessibleName(QCoreApplication::translate("MainWindow", "字体集的条件"));
    m_rows->setHorizontalHeaderLabels({QCoreApplication::translate("MainWindow", "条件"), QCoreApplication::translate("MainWindow", "值")});
    m_rows->horizontalHeader()->setStretchLastSection(true);
    m_rows->verticalHeader()->hide();

    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("MainWindow", "名称:"), m_name);
    form->addRow(QCoreApplication::translate("MainWindow", "组合:"), m_join);

    auto *add = new QPushButton(QCoreApplication::translate("MainWindow", "添加条件"), this);
    add->setObjectName(QStringLiteral("addConditionButton"));
    auto *remove = new QPushButton(QCoreApplication::translate("MainWindow", "删除条件"), this);
    remove->setObjectName(QStringLiteral("removeConditionButton"));
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_rows);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);

    // A collection without a rule opens with no rows and the join at "all".
    if (collection.rule) {
        m_join->setCurrentIndex(collection.rule->matchAny ? 1 : 0);
        for (const CollectionCondition &condition : collection.rule->conditions)
            addRow(condition);
    }
    // A new row starts as a name condition with an empty value.
    connect(add, &QPushButton::clicked, this, [this] { addRow({Field::NameContains, {}}); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Nothing is removed when no row is current, but check still runs, since removing a row
        // can make the rule read or stop reading.
        if (m_rows->currentRow() >= 0)
            m_rows->removeRow(m_rows->currentRow());
        check();
    });
    connect(m_name, &QLineEdit::textChanged, this, &CollectionDialog::check);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 360);
    // Runs once more so the OK button starts in the right state even when no row was added.
    check();
}

void CollectionDialog::addRow(const CollectionCondition &condition)
{
    const int row = m_rows->rowCount();
    m_rows->insertRow(row);
    auto *field = new QComboBox(m_rows);
    field->setAccessibleName(QCoreApplication::translate("MainWindow", "条件"));
    const std::pair<Field, QString> entries[] = {
        {Field::NameContains, QCoreApplication::translate("MainWindow", "名称包含")},   {Field::AnyTag, QCoreApplication::translate("MainWindow", "带有任一标签")},
        {Field::AllTags, QCoreApplication::translate("MainWindow", "带有全部标签")},    {Field::Language, QCoreApplication::translate("MainWindow", "支持语言")},
        {Field::Property, QCoreApplication::translate("MainWindow", "具有属性")},       {Field::Category, QCoreApplication::translate("MainWindow", "分类")},
        {Field::Disabled, QCoreApplication::translate("MainWindow", "已停用")},         {Field::InstalledByMe, QCoreApplication::translate("MainWindow", "由我安装")},
        //: The value is a family and how many of its closest families, as "Noto Sans, 10".
        {Field::SimilarTo, QCoreApplication::translate("MainWindow", "与某字体相似 (字体, 数量)")}};
    for (const auto &[kind, text] : entries)
        field->addItem(text, int(kind));
    // findData gives -1 for a field not among the entries; max turns that into index 0, the name
    // condition.
    field->setCurrentIndex(std::max(0, field->findData(int(condition.field))));
    // List values are joined with ", ", which rule() splits again on commas and trims, so they
    // read back unchanged.
    auto *value = new QLineEdit(condition.values.join(QStringLiteral(", ")), m_rows);
    value->setAccessibleName(QCoreApplication::translate("MainWindow", "值"));
    m_rows->setCellWidget(row, 0, field);
    m_rows->setCellWidget(row, 1, value);
    connect(field, &QComboBox::currentIndexChanged, this, &CollectionDialog::check);
    connect(value, &QLineEdit::textChanged, this, &CollectionDialog::check);
    check();
}

QString CollectionDialog::name() const
{
    return m_name->text().trimmed();
}

std::optional<CollectionRule> CollectionDialog::rule() const
{
    CollectionRule rule;
    rule.matchAny = m_join->currentData().toBool();
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const auto *field = qobject_cast<QComboBox *>(m_rows->cellWidget(row, 0));
        const auto *value = qobject_cast<QLineEdit *>(m_rows->cellWidget(row, 1));
        // A row without both of addRow's widgets makes the whole rule unreadable.
        if (!field || !value)
            return std::nullopt;
        const auto kind = Field(field->currentData().toInt());
        QStringList values;
        if (listField(kind)) {
            // SkipEmptyParts drops empty pieces, so "a,,b" gives a and b.
            for (const QString &part : value->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
                values << part.trimmed();
        } else {
            // Other fields keep the whole text as one value, untrimmed.
            values << value->text();
        }
        rule.conditions.append({kind, values});
    }
    // What reads back is what may be kept: the rule text's own check.
    return parseCollectionRule(collectionRuleText(rule));
}

void CollectionDialog::check()
{
    // The button box is not a member, so it is found among the children; without one, check does
    // nothing.
    auto *buttons = findChild<QDialogButtonBox *>();
    if (buttons)
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!name().isEmpty() && rule().has_value());
}

} // namespace quillary
