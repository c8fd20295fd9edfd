#ifndef QUILLARY_FUZZSUPPORT_H
#define QUILLARY_FUZZSUPPORT_H

// What every fuzz target shares: a private environment made before the application object, a
// folder for the files an input becomes, and the one way a target reports a finding.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace quillary::fuzz {

// Gives the process a temporary home, the offscreen platform and a fontconfig of its own that
// lists no font of the machine (only the folder named by QUILLARY_FUZZ_FONTS, when set), then
// makes the application object: a QGuiApplication when gui, else a QCoreApplication. Call it
// once, from LLVMFuzzerInitialize. The folder goes when the process ends.
void initialize(int *argc, char ***argv, bool gui);

// The scratch folder of this process.
QString scratchPath();

// A path in the scratch folder never handed out before in this process: QSettings keeps what
// it read of a file by its name, and a file written anew within the same millisecond with the
// same size would be answered from that cache.
QString freshPath(const QString &suffix);

// Writes bytes to path; a failure is a fault of the machine, not a finding, and stops the run.
void writeFile(const QString &path, const QByteArray &bytes);

// Prints what differs and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] void finding(const QString &what);

} // namespace quillary::fuzz

#endif
