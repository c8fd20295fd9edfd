#ifndef QUILLARY_FONTSETLOCK_H
#define QUILLARY_FONTSETLOCK_H

#include <QReadWriteLock>
#include <QString>

namespace quillary {

// fontconfig lets several threads ask one configuration at once, but not while its set of
// application fonts changes. Work that asks fontconfig outside the GUI thread holds this lock
// for reading; installing or removing a font for the process holds it for writing, so it waits
// for such work to end and such work waits for it.
QReadWriteLock &fontSetLock();

// QFontDatabase::addApplicationFont and removeApplicationFont, with the font set locked. A file
// that is a compressed stream (gzip, compress, bzip2) is refused (-1) without being handed over:
// the toolkit's font library would unpack it, slowly, as a font of another kind.
int addApplicationFontFile(const QString &path);
bool removeApplicationFontFile(int id);

} // namespace quillary

#endif // QUILLARY_FONTSETLOCK_H
