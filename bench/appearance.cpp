// What measuring a face's appearance costs and how large its descriptor is, over the fixture
// fonts and the machine's fonts: prints the CPU milliseconds per face, the bytes per face, how
// the faces came out, and what ranking that many families (and ten times as many) costs.
//
//   quillary_appearance_bench [folder ...]   (default: the fixtures and /usr/share/fonts)

#include "core/similarity/appearance.h"
#include "core/similarity/similarrank.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// CPU time of the calling thread alone, in milliseconds, so waits and other threads' work are left
// out; the value only means something as a difference between two calls.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds folded into one figure: 2 s and 500,000 ns give 2000.5 ms.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QStringList fontFiles(const QStringList &folders)
{
    // Files are matched by name pattern alone, and the search descends into every subfolder.
    static const QStringList patterns = {QStringLiteral("*.ttf"), QStringLiteral("*.otf"),
                                         QStringLiteral("*.ttc"), QStringLiteral("*.otc"),
                                         QStringLiteral("*.pfb"), QStringLiteral("*.t1"),
                                         QStringLiteral("*.woff"), QStringLiteral("*.woff2")};
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    // Sorted so faces are measured in the same order each run; a file reached from two given
    // folders is kept twice.
    files.sort();
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Every argument after the program name is a folder; with none, the fixture folder and the
    // system font folder are searched.
    QStringList folders = app.arguments().mid(1);
    if (folders.isEmpty())
        folders = {QStringLiteral(QUILLARY_FIXTURE_DIR), QStringLiteral("/usr/share/fonts")};
    const QStringList files = fontFiles(folders);
    // With nothing found it exits with success before the averages below, which divide by the file
    // count.
    if (files.isEmpty()) {
        std::printf("no font files under %s\n", qPrintable(folders.join(QLatin1String(", "))));
        return 0;
    }
    // Measured twice: the first pass reads the files into the page cache.
    for (const QString &file : files)
        quillary::measureAppearance(file, 0);
    QList<quillary::Appearance> looks;
    looks.reserve(files.size());
    double worst = 0;
    QString worstFile;
    // total spans the whole loop, appends and per-face timing calls included, so it slightly
    // exceeds the sum of the per-face times.
    const double start = cpuMs();
    for (const QString &file : files) {
        const double before = cpuMs();
        looks.append(quillary::measureAppearance(file, 0));
        const double spent = cpuMs() - before;
        if (spent > worst) {
            worst = spent;
            worstFile = file;
        }
    }
    const double total = cpuMs() - start;
    qint64 bytes = 0;
    qint64 largest = 0;
    int measured = 0, noLetters = 0, unreadable = 0, twoScripts = 0;
    for (const quillary::Appearance &look : std::as_const(looks)) {
        // The byte figure is the length of the serialized form that appearanceToBytes returns, not
        // the object's size in memory.
        const qint64 size = quillary::appearanceToBytes(look).size();
        bytes += size;
        largest = std::max(largest, size);
        // Each comparison adds 0 or 1, so each counter tallies the faces in that state; exactly
        // two blocks counts as two scripts.
        measured += look.state == quillary::Appearance::State::Measured;
        noLetters += look.state == quillary::Appearance::State::NoLetters;
        unreadable += look.state == quillary::Appearance::State::Unreadable;
        twoScripts += look.blocks.size() == 2;
    }
    std::printf("faces: %lld (measured %d, no letters %d, unreadable %d, two scripts %d)\n",
                qlonglong(files.size()), measured, noLetters, unreadable, twoScripts);
    std::printf("measure: %.2f ms CPU per face on average, slowest %.1f ms (%s)\n",
                total / files.size(), worst, qPrintable(worstFile));
    // The average scaled to 50,000 faces in decimal megabytes: 400 bytes per face gives 20.0 MB.
    std::printf("bytes: %.0f per face on average, largest %lld; 50,000 faces: %.1f MB\n",
                double(bytes) / files.size(), largest, double(bytes) / files.size() * 50000 / 1e6);

    // Ranking is timed over the faces as they are and again with each copied ten times under new
    // names, showing how its cost grows with the family count.
    for (int copies : {1, 10}) {
        QStringList names;
        QHash<QString, const quillary::Appearance *> byName;
        for (int c = 0; c < copies; ++c) {
            for (int i = 0; i < looks.size(); ++i) {
                // Each copy gets its own name but points at the same entry of looks, which is not
                // changed after this, so the pointers stay valid.
                const QString name = QStringLiteral("Family %1 %2").arg(c).arg(i);
                names.append(name);
                byName.insert(name, &looks.at(i));
            }
        }
        // An unknown name yields a null pointer, QHash::value's default for a pointer value.
        const auto lookup = [&byName](const QString &name) { return byName.value(name); };
        const int rounds = 5;
        const double before = cpuMs();
        // Each round ranks against a different subject, cycling through names: with three names
        // the rounds use 0, 1, 2, 0, 1; the printed figure is the average.
        for (int r = 0; r < rounds; ++r)
            quillary::rankSimilarFamilies(names.at(r % names.size()), names, lookup);
        std::printf("rank %lld families: %.1f ms CPU\n", qlonglong(names.size()),
                    (cpuMs() - before) / rounds);
    }
    return 0;
}
