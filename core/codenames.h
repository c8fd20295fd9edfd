#ifndef QUILLARY_CODENAMES_H
#define QUILLARY_CODENAMES_H

// Fixed tables that give a code (a script code, a feature or axis tag) the source text of its
// name, written with QT_TRANSLATE_NOOP and translated where the name is shown, so that a name
// follows the catalogue in force at that moment.

#include <QString>

#include <cstddef>

namespace quillary {

struct CodeName
{
    const char *code;
    const char *name; // source text of the translation; may be null where a row only ranks
};

// The row of table that lists code; -1 when none does.
template <std::size_t N>
int rowOfCode(const CodeName (&table)[N], const QString &code)
{
    for (std::size_t row = 0; row < N; ++row) {
        if (code == QLatin1String(table[row].code))
            return int(row);
    }
    return -1;
}

} // namespace quillary

#endif // QUILLARY_CODENAMES_H
