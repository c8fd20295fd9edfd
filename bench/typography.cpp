// The cost of what the typography panel and the waterfall ask of a family, on the machine's own
// fonts (a large CJK face: Noto Sans CJK when installed, else WenQuanYi Zen Hei):
//
//   quillary_typography_bench [family]
//
// RESULT typography_list_first      listing features, axes and instances, first time in the run
// RESULT typography_list_again      the same again (median of 21), the face already open
// RESULT typography_face_file       finding the family's regular face file through fontconfig
// RESULT typeset_sample_first       one preview sample shaped and drawn from the file, first time
// RESULT toolkit_sample_first       the same sample drawn by the toolkit (today's way), first time
// RESULT typeset_sample_again       the first figure again (median of 11), with the face kept
//                                   (TypesetFaces) as the drawing thread keeps it
// RESULT waterfall_first_paint      a waterfall view's first paint (layout included), Chinese text
// RESULT waterfall_first_layout     of which laying every size out (shaping, fallback faces)
// RESULT waterfall_paint_again      the same view painted again (median of 11)

#include "benchsupport.h"

#include "core/glyphfallback.h"
#include "core/typeset.h"
#include "core/typography.h"
#include "widgets/waterfallview.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPixmap>

#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The waterfall view's first layout and paint of the family, and its repaints.
void measureWaterfall(const QString &family, const quillary::FaceFile &face)
{
    using quillary::bench::millisecondsSince;
    using quillary::bench::report;
    QElapsedTimer timer;
    // The window has drawn with the interface's font long before a waterfall opens: its first
    // font engine (a fontconfig match over every installed face) is no cost of the waterfall.
    QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("96"));

    quillary::WaterfallView view;
    view.setText(QStringLiteral("羽墨坊字体预览：天地玄黄，宇宙洪荒。The quick brown fox 0123"));
    view.setFamily(QFont(QStringList{family}), face);
    view.resize(800, 600);
    QPixmap target(view.size());
    timer.start();
    view.heightForWidth(800);
    const double layout = millisecondsSince(timer);
    view.render(&target);
    report("waterfall_first_paint", millisecondsSince(timer));
    report("waterfall_first_layout", layout);
    std::vector<double> repaints;
    for (int i = 0; i < 11; ++i) {
        timer.restart();
        view.render(&target);
        repaints.push_back(millisecondsSince(timer));
    }
    report("waterfall_paint_again", median(repaints));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    using quillary::bench::millisecondsSince;
    using quillary::bench::report;

    QString family = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QStringList families = QFontDatabase::families();
    for (const char *candidate : {"Noto Sans CJK SC", "WenQuanYi Zen Hei"}) {
        if (family.isEmpty() && families.contains(QLatin1String(candidate)))
            family = QLatin1String(candidate);
    }
    if (family.isEmpty()) {
        std::fprintf(stderr, "no CJK family installed (fonts-noto-cjk or fonts-wqy-zenhei)\n");
        return 77;
    }

    QElapsedTimer timer;
    timer.start();
    const quillary::FaceFile face = quillary::regularFaceFile(family);
    report("typography_face_file", millisecondsSince(timer));
    if (!face.isValid()) {
        std::fprintf(stderr, "no face file for %s\n", qPrintable(family));
        return 1;
    }
    std::printf("FAMILY %s (%s, face %d)\n", qPrintable(family), qPrintable(face.path),
                face.index);

    timer.restart();
    const quillary::FaceTypography typography = quillary::readFaceTypography(face);
    report("typography_list_first", millisecondsSince(timer));
    std::printf("FEATURES %lld AXES %lld INSTANCES %lld\n", qlonglong(typography.features.size()),
                qlonglong(typography.axes.size()), qlonglong(typography.instances.size()));
    std::vector<double> again;
    for (int i = 0; i < 21; ++i) {
        timer.restart();
        quillary::readFaceTypography(face);
        again.push_back(millisecondsSince(timer));
    }
    report("typography_list_again", median(again));

    // One sample as the preview draws it, from the face's file and then through the toolkit.
    quillary::TypesetRequest sample;
    sample.sample.text = QStringLiteral("羽墨坊字体预览：天地玄黄，宇宙洪荒。The quick brown fox 0123");
    sample.sample.font = QFont(QStringList{family});
    sample.sample.textColour = Qt::black;
    sample.sample.fallbackColour = quillary::fallbackTone(Qt::black);
    sample.sample.lineWidth = 600;
    sample.face = face;
    timer.restart();
    quillary::drawTypesetSample(sample, quillary::GlyphFallback::shared());
    report("typeset_sample_first", millisecondsSince(timer));
    timer.restart();
    quillary::drawSample(sample.sample, quillary::GlyphFallback::shared());
    report("toolkit_sample_first", millisecondsSince(timer));
    std::vector<double> samples;
    quillary::TypesetFaces faces;
    for (int i = 0; i < 11; ++i) {
        timer.restart();
        quillary::drawTypesetSample(sample, quillary::GlyphFallback::shared(), &faces);
        samples.push_back(millisecondsSince(timer));
    }
    report("typeset_sample_again", median(samples));

    measureWaterfall(family, face);
    return 0;
}
