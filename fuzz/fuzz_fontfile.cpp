// The font-file reader on arbitrary bytes as a font file: the bytes are registered as an
// application font the way an installed file is, and every family they give is read the ways the
// program reads one — the reader's figures and its reasons to decline, the family's facts, the
// coverage from fontconfig — and the file itself as the safe-file reader reads it.

#include "fuzzsupport.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "core/fontfilemetrics.h"
#include "core/fontsetlock.h"
#include "core/safefile.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

using namespace quillary;

namespace {

// More families than a real file has: a collection of thousands of faces would make one input
// take seconds without reaching code the first few do not.
constexpr int MaxFamilies = 8;

void readFamilies(const QStringList &families)
{
    FontFileMetricsReader reader;
    FamilyFacts facts;
    const qreal pixelSize = defaultFontPixelSize();
    for (const QString &family : families) {
        FontFileDecline why = FontFileDecline::None;
        const std::optional<FontFileFace> face = reader.read(family, pixelSize, &why);
        if (face && why != FontFileDecline::None)
            fuzz::finding(QStringLiteral("a face and a reason to decline it: ") + family);
        if (fontFileDeclineKey(why).isEmpty())
            fuzz::finding(QStringLiteral("a reason without a name"));
        if (qEnvironmentVariableIsSet("QUILLARY_FUZZ_VERBOSE"))
            std::fprintf(stderr, "%s: %s\n", qPrintable(family),
                         face ? "read" : fontFileDeclineKey(why).data());
        facts.category(family);
        facts.style(family);
        facts.figures(family);
    }
    FontCoverage &coverage = facts.coverage();
    coverage.ensureRead();
    const QList<int> entries = coverage.entriesOf(families);
    for (const int entry : entries)
        coverage.languagesOf(entry);
    coverage.languageCounts(entries);
    coverage.covering(entries, QStringLiteral("en"));
    coverage.drawing(entries, QStringLiteral("Ag永"));
}

void checkInput(const QByteArray &bytes)
{
    const QString path = fuzz::writeInput(bytes, QStringLiteral(".ttf"));

    QByteArray read;
    if (readRegularFile(path, read) && read != bytes)
        fuzz::finding(QStringLiteral("the safe-file reader read other bytes than the file's"));

    const int id = addApplicationFontFile(path);
    if (id >= 0) {
        QStringList families = QFontDatabase::applicationFontFamilies(id);
        families.removeDuplicates();
        if (families.size() > MaxFamilies)
            families.resize(MaxFamilies);
        readFamilies(families);
        QFontDatabase::removeApplicationFont(id);
    }
    QFile::remove(path);
}

} // namespace

QUILLARY_FUZZ_TARGET(true, checkInput)
