// What the glyph inspector and the comparison cost on the machine's own fonts: a CJK face of
// 65,535 glyphs (Noto Sans CJK's collection when installed, or the file given):
//
//   quillary_glyph_bench [font file]
//
// RESULT glyph_open_face          reading the face for the inspector (its character map), first
// RESULT glyph_features_first     the GSUB features that reach each glyph, read at the first ask
// RESULT glyph_first_outline      the face's lines and a first outline
// RESULT glyph_inspector_shown    the inspector built and painted whole, first time
// RESULT glyph_inspector_built    of which building it (the face read, the list set up)
// RESULT glyph_inspector_features the same until the features, read after the first paint, are
//                                 painted too
// RESULT glyph_list_page          the list scrolled by a page and painted (median of 21)
// RESULT glyph_choose             a glyph chosen in the list until the view has painted it
//                                 (median of 21, each a glyph not read before)
// RESULT glyph_overlay_five       a glyph chosen with four overlays, five outlines painted
//                                 (median of 11)
// RESULT glyph_search_name        a search by part of a name over every glyph, first time
// RESULT compare_size_redraw      the comparison of eight families painted again after a size
//                                 change (median of 11)

#include "benchsupport.h"

#include "core/applicationfont.h"
#include "core/glyphinspection.h"
#include "core/typography.h"
#include "widgets/comparedialog.h"
#include "widgets/glyphinspector.h"
#include "widgets/glyphview.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPixmap>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>

namespace {

using quillary::bench::median;
using quillary::bench::millisecondsSince;
using quillary::bench::report;

QString defaultFace()
{
    for (const char *path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                             "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
        if (QFile::exists(QLatin1String(path)))
            return QLatin1String(path);
    }
    return {};
}

void measureInspector(const quillary::FaceFile &face)
{
    QElapsedTimer timer;
    timer.start();
    {
        const quillary::GlyphInspection inspection(face);
        report("glyph_open_face", millisecondsSince(timer));
        timer.restart();
        inspection.features(1);
        report("glyph_features_first", millisecondsSince(timer));
        timer.restart();
        inspection.verticals();
        inspection.outline(1000);
        report("glyph_first_outline", millisecondsSince(timer));
        std::printf("# %s: %d glyphs\n", qPrintable(face.path), inspection.glyphCount());
    }

    // The window has drawn text long before the inspector opens: the toolkit's first font
    // engine is no cost of the inspector.
    {
        QWidget warm;
        warm.resize(100, 100);
        QPixmap target(warm.size());
        warm.render(&target);
        QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("0123"));
    }

    timer.restart();
    quillary::GlyphInspector inspector(face, QStringLiteral("Noto Sans CJK JP"), {});
    const double built = millisecondsSince(timer);
    QPixmap whole(inspector.size());
    inspector.render(&whole);
    report("glyph_inspector_shown", millisecondsSince(timer));
    report("glyph_inspector_built", built);
    while (!inspector.inspection().hasReadFeatures())
        QCoreApplication::processEvents();
    inspector.render(&whole);
    report("glyph_inspector_features", millisecondsSince(timer));

    auto *list = inspector.findChild<QTableView *>(QStringLiteral("glyphList"));
    auto *view = inspector.findChild<quillary::GlyphView *>(QStringLiteral("glyphView"));
    QScrollBar *scroll = list->verticalScrollBar();
    QPixmap listPixels(list->viewport()->size());
    QPixmap viewPixels(view->size());
    report("glyph_list_page", median(21, [&] {
               QElapsedTimer t;
               t.start();
               scroll->setValue(scroll->value() + scroll->pageStep());
               list->viewport()->render(&listPixels);
               return millisecondsSince(t);
           }));

    int glyph = 20000;
    report("glyph_choose", median(21, [&] {
               glyph += 97;
               QElapsedTimer t;
               t.start();
               list->setCurrentIndex(list->model()->index(glyph, 0));
               view->render(&viewPixels);
               return millisecondsSince(t);
           }));

    // Four more faces of the collection (Japanese, Korean, Traditional Chinese …) over it.
    for (int index = 1; index <= 4; ++index)
        inspector.addOverlay({face.path, index}, {}, QString::number(index));
    int character = 0x4E00;
    report("glyph_overlay_five", median(11, [&] {
               character += 31;
               QElapsedTimer t;
               t.start();
               inspector.selectCharacter(char32_t(character));
               view->render(&viewPixels);
               return millisecondsSince(t);
           }));
    std::printf("# overlays drawn: %d\n", inspector.overlayCount());

    timer.restart();
    inspector.findChild<QLineEdit *>(QStringLiteral("glyphSearch"))->setText(QStringLiteral("cid1234"));
    report("glyph_search_name", millisecondsSince(timer));
}

void measureComparison()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (quillary::regularFaceFile(family).isValid())
            families << family;
        if (families.size() == 8)
            break;
    }
    QList<quillary::ComparedFamily> compared;
    for (const QString &family : std::as_const(families))
        compared.append({family, QStringLiteral("details"), quillary::regularFaceFile(family)});
    quillary::CompareDialog dialog(QStringLiteral("Bench"));
    dialog.setSamples(QStringLiteral("羽墨坊字体预览 The quick brown fox jumps over the lazy dog 0123"),
                      compared, QString(), {}, 24);
    dialog.resize(800, 600);
    QPixmap pixels(dialog.size());
    dialog.render(&pixels);
    auto *slider = dialog.findChild<QSlider *>(QStringLiteral("compareSizeSlider"));
    int size = 24;
    report("compare_size_redraw", median(11, [&] {
               size = size == 24 ? 36 : 24;
               QElapsedTimer t;
               t.start();
               slider->setValue(size);
               QApplication::sendPostedEvents();
               dialog.render(&pixels);
               return millisecondsSince(t);
           }));
    std::printf("# families compared: %d\n", int(families.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The interface's font as the window sets it for its Chinese texts: a generic name or a face
    // without Chinese would make the toolkit search every family for what it lacks.
    quillary::pinApplicationFont();
    quillary::fitApplicationFontToLanguage(QStringLiteral("zh_CN"));
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultFace();
    if (path.isEmpty()) {
        std::printf("# no large CJK face on this machine: give a font file\n");
        return 0;
    }
    measureInspector({path, 0});
    measureComparison();
    return 0;
}
