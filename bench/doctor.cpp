// The font doctor's scan against the font set that FONTCONFIG_FILE names (or the machine's own
// configuration without it): the first scan, then a second one with the files in the page cache,
// each with the number of faces, files and findings per kind. The files the user's rule file
// disables are checked too, as the program checks them.
//
//   quillary_bench_doctor [threads]
//
// Every figure is printed as "RESULT <name> <value>" (milliseconds, counts).

#include "benchsupport.h"

#include "core/disabledfonts.h"
#include "core/fontdoctor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>

using namespace quillary::bench;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    quillary::DoctorOptions options;
    options.threads = argc > 1 ? std::atoi(argv[1]) : 0;
    options.checkedFolders = quillary::userFontFolders();
    options.disabledFiles = quillary::disabledFiles(quillary::readDisabledFonts().families).values();
    report("doctor_disabled_files", options.disabledFiles.size());

    static const char *const kinds[] = {"identical", "same_postscript_name", "same_family_style",
                                        "older_version", "variable_beside_static", "damaged"};
    for (const char *run : {"first", "second"}) {
        QElapsedTimer clock;
        clock.start();
        const quillary::DoctorReport result = quillary::runFontDoctor(options);
        const double elapsed = millisecondsSince(clock);
        const QByteArray prefix = QByteArray("doctor_") + run;
        report(prefix + "_scan_ms", elapsed);
        report(prefix + "_faces", result.faces);
        report(prefix + "_files", result.files);
        int counts[6] = {};
        for (const quillary::DoctorFinding &finding : result.findings)
            ++counts[int(finding.kind)];
        for (int kind = 0; kind < 6; ++kind)
            report(prefix + "_findings_" + kinds[kind], counts[kind]);
    }
    report("doctor_peak_mb", peakResidentMegabytes());
    return 0;
}
