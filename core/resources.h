#ifndef QUILLARY_RESOURCES_H
#define QUILLARY_RESOURCES_H

#include <QString>

namespace quillary {

// The resource bundle is compiled into a static library, whose registration object the linker
// would drop because nothing refers to it. Call this before the first ":/" path is used.
void ensureResources();

// The text of a style sheet file, read as Latin-1 (its only non-ASCII bytes are in comments);
// empty when the file cannot be opened, so the application keeps the platform look.
QString readStyleSheet(const QString &path);

} // namespace quillary

#endif
