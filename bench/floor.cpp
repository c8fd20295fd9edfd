// The smallest program that does what Quillary's start-up visibly does: ask the font database for
// its families, put one list row per family (background and foreground brushes set) into a
// QListWidget and paint it once. Its figures are the floors the benchmark's figures are divided
// by, so the ratios hold on a loaded machine.
//
//   quillary_floor startup   time to the first paint and the peak memory at that moment
//   quillary_floor ops       list refill, bare search loops, bare tag lookup, font file reads,
//                            and the toolkit's first glyph fallback for one family

#include "benchsupport.h"

#include "core/applicationfont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QStringList>
#include <QTextLayout>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace quillary::bench;

namespace {

void fill(QListWidget &list, const QStringList &families)
{
    const QBrush background(QColor(240, 240, 240));
    const QBrush foreground(Qt::black);
    for (const QString &family : families) {
        auto *item = new QListWidgetItem(family);
        item->setBackground(background);
        item->setForeground(foreground);
        list.addItem(item);
    }
}

// The cost the window's fast classification path cannot go below: open every font file once with
// FreeType and set the size, nothing else.
double readEveryFontFile()
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    QElapsedTimer timer;
    timer.start();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return -1;
    FcFontSet *set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    QByteArray buffer(1 << 20, Qt::Uninitialized); // larger than any file of the set
    int opened = 0;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        // Read into one reused buffer, as the window's reader does: cheaper than letting
        // FreeType map and unmap each small file.
        const int fd = ::open(reinterpret_cast<const char *>(file), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        ::close(fd);
        FT_Face face = nullptr;
        if (got > 0
            && FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(buffer.constData()),
                                  FT_Long(got), index, &face)
                   == 0) {
            FT_Set_Char_Size(face, 16 * 64, 16 * 64, 0, 0);
            opened += face->size->metrics.max_advance > 0;
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
    Q_UNUSED(opened);
    return millisecondsSince(timer);
#else
    return -1;
#endif
}

// The list's own work over every family: rebuilding it, searching names, filtering by a tag.
void measureListWork(QListWidget &list, const QStringList &families, PaintProbe &probe)
{
    report("rebuild_ms", median(3, [&] {
               QElapsedTimer timer;
               timer.start();
               list.clear();
               fill(list, families);
               return probe.settle(timer);
           }));

    for (const char *text : {"a", "alph"}) {
        const QString needle = QString::fromLatin1(text);
        const double ms = median(5, [&] {
            QElapsedTimer timer;
            timer.start();
            int shown = 0;
            for (const QString &family : std::as_const(families))
                shown += family.contains(needle, Qt::CaseInsensitive);
            const double elapsed = millisecondsSince(timer);
            Q_UNUSED(shown);
            return elapsed;
        });
        report(std::strlen(text) == 1 ? "search1_ms" : "search4_ms", ms);
    }

    QHash<QString, QSet<QString>> tags;
    for (int i = 0; i < families.size(); i += 100)
        tags[families.at(i)] = {QStringLiteral("bench")};
    report("tagfilter_ms", median(5, [&] {
               QElapsedTimer timer;
               timer.start();
               int shown = 0;
               const QString tag = QStringLiteral("bench");
               for (const QString &family : std::as_const(families)) {
                   const auto it = tags.constFind(family);
                   shown += it != tags.constEnd() && it->contains(tag);
               }
               Q_UNUSED(shown);
               return millisecondsSince(timer);
           }));
}

// The preview's floor: the same sample drawn in one face that has all of it, the set's
// Chinese family, first when its font is new and then again at another size.
void measurePreviewFloor(const QStringList &families)
{
    QString chinese = families.first();
    for (const QString &family : std::as_const(families)) {
        if (family.endsWith(QLatin1String(" Hei")))
            chinese = family;
    }
    QLabel label;
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignCenter);
    label.resize(600, 300);
    label.setText(QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n"
                                    "0123456789\n中文预览字体效果"));
    label.show();
    PaintProbe painted(&label);
    painted.waitForPaintAfter(0);
    QElapsedTimer timer;
    timer.start();
    label.setFont(QFont(QStringList{chinese}, 24));
    report("preview_floor_first_ms", painted.settle(timer));
    int size = 24;
    report("preview_floor_ms", median(5, [&] {
               QElapsedTimer each;
               each.start();
               size = size == 24 ? 25 : 24;
               label.setFont(QFont(QStringList{chinese}, size));
               return painted.settle(each);
           }));

    // A family never drawn before, with a sample it has whole: what the toolkit charges to
    // draw any family for the first time (its font engine), the least a click on a new
    // family can cost.
    label.setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789"));
    painted.settle(QElapsedTimer());
    QStringList fresh;
    for (qsizetype i = families.size() / 3; i < families.size() && fresh.size() < 5; i += 7) {
        if (families.at(i).startsWith(QLatin1String("Bench ")))
            fresh << families.at(i);
    }
    if (!fresh.isEmpty()) {
        report("preview_floor_new_ms", median(int(fresh.size()), [&] {
                   QElapsedTimer each;
                   each.start();
                   label.setFont(QFont(QStringList{fresh.takeFirst()}, 24));
                   return painted.settle(each);
               }));
    }
}

// What the toolkit charges the first time a text needs a glyph from another family: the
// window pays it when its preview draws the Chinese sample in a Latin family.
void measureFallbackFloor(const QStringList &families)
{
    QElapsedTimer timer;
    timer.start();
    QTextLayout layout(QString::fromUtf8("中文预览字体效果"), QFont(QStringList{families.first()}));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    report("fallback_ms", millisecondsSince(timer));
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    const bool ops = argc > 1 && std::strcmp(argv[1], "ops") == 0;

    QApplication app(argc, argv);
    // The same minimum the window keeps to: a real family as the application font, so the first
    // layout does not resolve a generic name by searching every family.
    quillary::pinApplicationFont();

    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseSensitive);
    QListWidget list;
    list.resize(300, 500);
    list.setUniformItemSizes(true);
    PaintProbe probe(list.viewport());
    fill(list, families);
    list.show();
    probe.waitForPaintAfter(0);
    report("startup_internal_ms", millisecondsSince(sinceMain));
    report("startup_peak_mb", peakResidentMegabytes());
    std::printf("PAINTED\n");
    std::fflush(stdout);
    if (!ops)
        return 0;

    measureListWork(list, families, probe);
    report("fontfiles_ms", readEveryFontFile());
    measurePreviewFloor(families);
    measureFallbackFloor(families);
    report("ops_peak_mb", peakResidentMegabytes());
    return 0;
}
