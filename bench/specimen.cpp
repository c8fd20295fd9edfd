// What specimen sheets cost for many families of the machine's own fonts:
//
//   quillary_specimen_bench [count] [pdf]
//
// Each family's page is set from its regular face with its metadata lines, pangrams for Latin
// and Chinese and the face's defaults named, as the window hands them in.
//
// RESULT specimen_families   the families written: the first count (200) with a face file
// RESULT specimen_prepare    reading their faces, features and metadata lines
// RESULT specimen_write      writing the PDF of all of them
// RESULT specimen_megabytes  its size

#include "benchsupport.h"

#include "core/fontmetadata.h"
#include "core/fontmetadatalines.h"
#include "core/specimensheet.h"
#include "core/typography.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    using quillary::bench::millisecondsSince;
    using quillary::bench::report;

    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const QString path = argc > 2
                             ? QString::fromLocal8Bit(argv[2])
                             : QDir::temp().filePath(QStringLiteral("quillary-specimen-bench.pdf"));

    QElapsedTimer timer;
    timer.start();
    quillary::FontMetadataReader reader;
    QList<quillary::SpecimenFamily> families;
    const QStringList names = QFontDatabase::families();
    for (const QString &name : names) {
        if (families.size() >= count)
            break;
        quillary::SpecimenFamily family;
        family.family = name;
        family.face = quillary::regularFaceFile(name);
        if (!family.face.isValid())
            continue;
        for (const quillary::InfoLine &line : quillary::fontMetadataLines(
                 reader.readFile(family.face.path, family.face.index, QStringLiteral("zh_CN"))))
            family.infoLines << line.text;
        family.languageKeys = {QStringLiteral("en"), QStringLiteral("zh-cn")};
        const quillary::TypographyInForce inForce =
            quillary::typographyInForce(quillary::readFaceTypography(family.face), {});
        if (!inForce.axes.isEmpty())
            family.typographyLine =
                QStringLiteral("轴: ") + inForce.axes.join(QStringLiteral(", "));
        families << family;
    }
    report("specimen_families", double(families.size()));
    report("specimen_prepare", millisecondsSince(timer));

    const quillary::SpecimenTexts texts{
        QStringLiteral("Hamburgefonstiv 永和九年，岁在癸丑"),
        {QStringLiteral("The five boxing wizards jump quickly.\n0123456789"),
         QStringLiteral("天地玄黄 宇宙洪荒")}};
    timer.restart();
    QString error;
    const quillary::SpecimenOutcome outcome =
        quillary::writeSpecimenPdf(path, families, texts, {}, &error);
    report("specimen_write", millisecondsSince(timer));
    if (outcome != quillary::SpecimenOutcome::Written) {
        std::fprintf(stderr, "not written: %s\n", qPrintable(error));
        return 1;
    }
    report("specimen_megabytes", double(QFileInfo(path).size()) / 1e6);
    return 0;
}
