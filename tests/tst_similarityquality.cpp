// How well the appearance ranking and the glyph category agree with references no one here
// wrote, on the machine's own fonts (run with QUILLARY_TEST_SYSTEM_FONTS=1 over Debian's fonts-*
// packages; anywhere the references or the fonts are missing, each check skips):
//   - design groups: fontconfig's table of metric-compatible families (30-metric-aliases.conf:
//     the Helvetica, Times, Courier, Palatino, Bookman, Century Schoolbook, Avant Garde and Zapf
//     Chancery revivals, the Liberation and Croscore cuts): another member of the query's group
//     among its first five for at least 90% of queries, mean reciprocal rank at least 0.8;
//   - the generic family (serif, sans-serif, monospace, cursive, fantasy) that fontconfig's own
//     tables and the packages' configuration files give a family: at least 80% of the first ten
//     neighbours that have one share the query's;
//   - the category from the glyphs agrees with that generic family for at least 95% of the serif,
//     sans-serif and monospace families.
// Each figure is printed beside its target. A target that is met is asserted; one that is not yet
// met is reported as a warning naming it, and the figure is held to a floor a little below what
// the ranking reaches today, so that it cannot slip back unnoticed. Raise a floor when a figure
// improves; once a figure reaches its target the floor is the target itself.

#include "testsupport.h"

#include "core/classification.h"
#include "core/similarity/appearance.h"
#include "core/similarity/similarrank.h"
#include "core/typography.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Fontconfig's own tables and the files the font packages install (enabled or not).
const QString ConfFolders[] = {QStringLiteral("/usr/share/fontconfig/conf.avail"),
                               QStringLiteral("/etc/fonts/conf.avail")};
const QString MetricAliases = QStringLiteral("/usr/share/fontconfig/conf.avail/30-metric-aliases.conf");
const QStringList Generics = {QStringLiteral("serif"), QStringLiteral("sans-serif"),
                              QStringLiteral("monospace"), QStringLiteral("cursive"),
                              QStringLiteral("fantasy")};

// One <alias>: its family and the families it prefers, accepts or defaults to.
struct Alias
{
    QString family;
    QStringList others;
};

QList<Alias> aliasesIn(const QString &path)
{
    QFile file(path);
    QList<Alias> aliases;
    if (!file.open(QIODevice::ReadOnly))
        return aliases;
    QXmlStreamReader xml(&file);
    Alias current;
    int depth = 0;
    int aliasDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("alias")) {
                aliasDepth = depth;
                current = Alias();
            } else if (aliasDepth > 0 && xml.name() == QLatin1String("family")) {
                const QString name = xml.readElementText().trimmed();
                --depth; // readElementText consumed the end element
                if (depth == aliasDepth && current.family.isEmpty())
                    current.family = name;
                else
                    current.others.append(name);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == aliasDepth && xml.name() == QLatin1String("alias")) {
                if (!current.family.isEmpty())
                    aliases.append(current);
                aliasDepth = -1;
            }
            --depth;
        }
    }
    return aliases;
}

QString key(const QString &family)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return QString(family).remove(foundry).toCaseFolded();
}

// The metric-compatible groups, as sets of folded names.
QList<QSet<QString>> designGroups()
{
    QHash<QString, QString> parent;
    const std::function<QString(const QString &)> root = [&](const QString &x) -> QString {
        const QString p = parent.value(x, x);
        return p == x ? x : root(p);
    };
    for (const Alias &alias : aliasesIn(MetricAliases)) {
        for (const QString &other : alias.others)
            parent.insert(root(key(other)), root(key(alias.family)));
        parent.insert(key(alias.family), root(key(alias.family)));
    }
    QHash<QString, QSet<QString>> groups;
    for (auto it = parent.constBegin(); it != parent.constEnd(); ++it)
        groups[root(it.key())].insert(it.key());
    return groups.values();
}

// The generic family each family is given by the configuration files, by folded name; families
// given more than one are left out.
QHash<QString, QString> genericFamilies()
{
    QHash<QString, QSet<QString>> found;
    for (const QString &folder : ConfFolders) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.conf")}, QDir::Files);
        for (const QString &name : files) {
            for (const Alias &alias : aliasesIn(folder + QLatin1Char('/') + name)) {
                if (Generics.contains(alias.family)) {
                    for (const QString &other : alias.others) {
                        if (!Generics.contains(other))
                            found[key(other)].insert(alias.family);
                    }
                    continue;
                }
                for (const QString &other : alias.others) {
                    if (Generics.contains(other))
                        found[key(alias.family)].insert(other);
                }
            }
        }
    }
    QHash<QString, QString> generic;
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        if (it.value().size() == 1)
            generic.insert(it.key(), *it.value().constBegin());
    }
    return generic;
}

// Below this many queries (or classified families) the figures are too coarse to hold to a
// target: a machine with only part of the collection prints them and skips.
constexpr int MinimumSample = 20;

// Prints figure beside its target and checks it: at or above target passes; below it, the
// figure must still reach floor (today's figure less a margin) and a warning names the target.
// False when the figure fell below its floor.
bool meets(const char *what, double figure, double target, double floor)
{
    qInfo("%s: %.3f (target %.3f, floor %.3f)", what, figure, target, floor);
    if (figure >= target)
        return true;
    if (figure < floor) {
        qWarning("%s fell to %.3f, below its floor %.3f (target %.3f)", what, figure, floor,
                 target);
        return false;
    }
    QWARN(qPrintable(QStringLiteral("%1 is %2: short of the target %3")
                         .arg(QLatin1String(what))
                         .arg(figure, 0, 'f', 3)
                         .arg(target, 0, 'f', 3)));
    return true;
}

} // namespace

class tst_SimilarityQuality : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designGroupsRankFirst();
    void neighboursShareTheGenericFamily();
    void categoryAgreesWithTheGenericFamily();

private:
    QList<quillary::RankedFamily> rank(const QString &family) const;

    QStringList m_families;
    QHash<QString, quillary::Appearance> m_looks;
};

void tst_SimilarityQuality::initTestCase()
{
    for (const QString &family : QFontDatabase::families()) {
        const quillary::FaceFile face = quillary::regularFaceFile(family);
        m_families.append(family);
        if (face.isValid())
            m_looks.insert(family, quillary::measureAppearance(face.path, face.index));
    }
    qInfo("%lld families, %lld with a regular face file", qlonglong(m_families.size()),
          qlonglong(m_looks.size()));
}

QList<quillary::RankedFamily> tst_SimilarityQuality::rank(const QString &family) const
{
    return quillary::rankSimilarFamilies(family, m_families, [this](const QString &name) {
        const auto found = m_looks.constFind(name);
        return found == m_looks.constEnd() ? nullptr : &*found;
    });
}

void tst_SimilarityQuality::designGroupsRankFirst()
{
    if (!QFile::exists(MetricAliases))
        QSKIP("fontconfig's metric-alias table is not installed");
    int queries = 0;
    int inFirstFive = 0;
    double reciprocal = 0;
    for (const QSet<QString> &group : designGroups()) {
        QStringList members;
        for (const QString &family : std::as_const(m_families)) {
            if (group.contains(key(family)) && m_looks.contains(family))
                members.append(family);
        }
        QSet<QString> keys;
        for (const QString &m : std::as_const(members))
            keys.insert(key(m));
        if (keys.size() < 2)
            continue;
        for (const QString &query : std::as_const(members)) {
            // The query's own family from other foundries is the same design: it takes no place.
            QStringList ranked;
            for (const QString &name : quillary::rankedNames(rank(query))) {
                if (key(name) != key(query))
                    ranked.append(name);
            }
            int found = -1;
            for (int i = 0; i < ranked.size(); ++i) {
                if (keys.contains(key(ranked.at(i)))) {
                    found = i;
                    break;
                }
            }
            ++queries;
            if (found >= 0 && found < 5)
                ++inFirstFive;
            if (found >= 0)
                reciprocal += 1.0 / (found + 1);
            qInfo("%-28s first member at %3d: %s", qPrintable(query), found + 1,
                  qPrintable(QStringList(ranked.mid(0, 5)).join(QLatin1String(", "))));
        }
    }
    if (queries == 0)
        QSKIP("no two members of one design group are installed");
    const double share = double(inFirstFive) / queries;
    const double mrr = reciprocal / queries;
    qInfo("design groups: %d queries, another member among the first five for %.0f%%, MRR %.2f",
          queries, share * 100, mrr);
    if (queries < MinimumSample)
        QSKIP("too few design-group members installed to hold the figures to their targets");
    const bool firstFive = meets("design groups, share with another member in the first five",
                                 share, 0.9, 0.9);
    const bool meanRank = meets("design groups, mean reciprocal rank", mrr, 0.8, 0.8);
    QVERIFY(firstFive && meanRank);
}

void tst_SimilarityQuality::neighboursShareTheGenericFamily()
{
    const QHash<QString, QString> generic = genericFamilies();
    int queries = 0;
    int neighbours = 0;
    int same = 0;
    for (const QString &query : std::as_const(m_families)) {
        const QString mine = generic.value(key(query));
        if (mine.isEmpty() || !m_looks.contains(query))
            continue;
        ++queries;
        const QList<quillary::RankedFamily> ranked = rank(query);
        int mySame = 0, myCount = 0;
        for (int i = 0; i < ranked.size() && i < 10; ++i) {
            const QString theirs = generic.value(key(ranked.at(i).family));
            if (theirs.isEmpty())
                continue;
            ++myCount;
            mySame += theirs == mine;
        }
        neighbours += myCount;
        same += mySame;
        if (myCount && mySame * 2 < myCount) {
            QStringList shown;
            for (int i = 0; i < ranked.size() && i < 10; ++i)
                shown.append(ranked.at(i).family + QLatin1Char('/')
                             + generic.value(key(ranked.at(i).family), QStringLiteral("-")));
            qInfo("%s (%s): %s", qPrintable(query), qPrintable(mine),
                  qPrintable(shown.join(QLatin1String(", "))));
        }
    }
    if (neighbours == 0)
        QSKIP("no installed family has a generic family in the configuration files");
    const double share = double(same) / neighbours;
    qInfo("generic families: %d queries, %d classified neighbours, %.0f%% share the query's",
          queries, neighbours, share * 100);
    if (queries < MinimumSample)
        QSKIP("too few classified families installed to hold the figure to its target");
    QVERIFY(meets("generic families, classified first-ten neighbours sharing the query's",
                  share, 0.8, 0.8));
}

void tst_SimilarityQuality::categoryAgreesWithTheGenericFamily()
{
    const QHash<QString, QString> generic = genericFamilies();
    QHash<QString, int> total;
    QHash<QString, int> agreeing;
    for (const QString &family : std::as_const(m_families)) {
        const QString expected = generic.value(key(family));
        const auto look = m_looks.constFind(family);
        if (look == m_looks.constEnd() || look->state != quillary::Appearance::State::Measured
            || !QStringList({QStringLiteral("serif"), QStringLiteral("sans-serif"),
                             QStringLiteral("monospace")})
                    .contains(expected))
            continue;
        const QString got = quillary::categoryKey(look->category);
        ++total[expected];
        if (got == expected)
            ++agreeing[expected];
        else
            qInfo("%s: %s, the configuration says %s", qPrintable(family), qPrintable(got),
                  qPrintable(expected));
    }
    int all = 0, agreed = 0;
    for (auto it = total.constBegin(); it != total.constEnd(); ++it) {
        qInfo("%s: %d of %d agree", qPrintable(it.key()), agreeing.value(it.key()), it.value());
        all += it.value();
        agreed += agreeing.value(it.key());
    }
    if (all == 0)
        QSKIP("no installed serif, sans-serif or monospace family in the configuration files");
    const double share = double(agreed) / all;
    qInfo("category: %d families, %.1f%% agree", all, share * 100);
    if (all < MinimumSample)
        QSKIP("too few classified families installed to hold the figure to its target");
    QVERIFY(meets("category agreeing with the generic family", share, 0.95, 0.91));
}

QUILLARY_TEST_MAIN(tst_SimilarityQuality)
#include "tst_similarityquality.moc"
