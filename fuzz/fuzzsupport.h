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

// Writes bytes to a fresh path with the given suffix and returns that path.
QString writeInput(const QByteArray &bytes, const QString &suffix);

// Prints what differs and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] void finding(const QString &what);

} // namespace quillary::fuzz

// Defines the two functions libFuzzer calls: initialize() once, with a QGuiApplication when gui,
// then check(bytes) on every input, given whole.
#define QUILLARY_FUZZ_TARGET(gui, check)                                                   \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                           \
    {                                                                                      \
        quillary::fuzz::initialize(argc, argv, gui);                                       \
        return 0;                                                                          \
    }                                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                \
    {                                                                                      \
        check(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));          \
        return 0;                                                                          \
    }

#endif
