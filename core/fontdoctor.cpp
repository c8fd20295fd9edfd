#include "core/fontdoctor.h"

#include "core/fontsetlock.h"
#include "core/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <map>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OPENTYPE_VALIDATE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "core/fontconfigmatch.h"
#endif

namespace quillary {

QString fontVersionText(int version)
{
    return QString::number(version / 65536.0, 'f', 3);
}

QStringList userFontFolders()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QLatin1String("/.local/share");
    return {QDir::cleanPath(data) + QLatin1String("/fonts"),
            QDir::homePath() + QLatin1String("/.fonts")};
}

#ifdef QUILLARY_HAVE_FONTCONFIG

namespace {

struct Face
{
    int file = 0;
    DoctorFile info;
    bool grouped = true; // a variable face or a named instance stands for no static font
};

struct FileState
{
    QString path;
    QByteArray localPath;
    bool disabled = false;
    bool variable = false;
    bool listed = true; // false: found in a checked folder, fontconfig skipped it
    qint64 size = -1;
    qint64 modified = 0;
    QByteArray hash;
    int identicalTo = -1; // the first file of its byte-identical group
    DoctorProblem problem = DoctorProblem::None;
    QStringList tables;
};

// Font file suffixes fontconfig reads; other files of a font folder (licences, notes) are not
// fonts it skipped.
bool looksLikeFontFile(const QString &name)
{
    static const QStringList suffixes{
        QStringLiteral(".ttf"), QStringLiteral(".otf"), QStringLiteral(".ttc"),
        QStringLiteral(".otc"), QStringLiteral(".pfb"), QStringLiteral(".pfa"),
        QStringLiteral(".pcf"), QStringLiteral(".pcf.gz"), QStringLiteral(".bdf"),
        QStringLiteral(".woff"), QStringLiteral(".woff2"), QStringLiteral(".dfont")};
    const QString lower = name.toLower();
    return std::any_of(suffixes.cbegin(), suffixes.cend(),
                       [&](const QString &s) { return lower.endsWith(s); });
}

QString text(FcPattern *pattern, const char *object)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

bool hasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// The tables every OpenType font needs, and outlines of one kind or another.
QStringList missingTables(FT_Face face)
{
    static const std::pair<FT_ULong, const char *> required[] = {
        {TTAG_head, "head"}, {TTAG_hhea, "hhea"}, {TTAG_hmtx, "hmtx"},
        {TTAG_maxp, "maxp"}, {TTAG_name, "name"}, {TTAG_cmap, "cmap"}};
    QStringList missing;
    for (const auto &[tag, name] : required) {
        if (!hasTable(face, tag))
            missing << QLatin1String(name);
    }
    const bool outlines = (hasTable(face, TTAG_glyf) && hasTable(face, TTAG_loca))
                          || hasTable(face, TTAG_CFF) || hasTable(face, TTAG_CFF2)
                          || hasTable(face, TTAG_EBDT) || hasTable(face, TTAG_CBDT)
                          || hasTable(face, TTAG_sbix) || hasTable(face, TTAG_bdat);
    if (!outlines)
        missing << QStringLiteral("glyf");
    return missing;
}

quint16 be16(const char *data, unsigned int length, unsigned int offset, bool *inside)
{
    if (offset + 2 > length) {
        *inside = false;
        return 0;
    }
    return quint16(quint8(data[offset]) << 8 | quint8(data[offset + 1]));
}

// The count that starts the list at the 16-bit offset found at field of the table.
quint16 listCount(const char *data, unsigned int length, unsigned int field, bool *inside)
{
    const quint16 offset = be16(data, length, field, inside);
    return offset == 0 ? 0 : be16(data, length, offset, inside);
}

// Whether HarfBuzz, which shapes text for most programs, reads the layout table as the font
// wrote it. HarfBuzz checks every offset before it follows it and drops what points outside the
// table: a table it reads with fewer scripts or lookups than its header lists (or with no glyph
// classes where the header has them) is damaged for every program that shapes with it.
bool harfBuzzReadsWhole(hb_face_t *face, hb_tag_t tag)
{
    hb_blob_t *blob = hb_face_reference_table(face, tag);
    unsigned int length = 0;
    const char *data = hb_blob_get_data(blob, &length);
    bool inside = length >= 4;
    bool whole = inside;
    if (tag == HB_OT_TAG_GDEF) {
        const bool classes = be16(data, length, 4, &inside) != 0;
        whole = inside && classes == bool(hb_ot_layout_has_glyph_classes(face));
    } else if (inside) {
        const unsigned int scripts = listCount(data, length, 4, &inside);
        const unsigned int lookups = listCount(data, length, 8, &inside);
        whole = inside
                && hb_ot_layout_table_get_script_tags(face, tag, 0, nullptr, nullptr) == scripts
                && hb_ot_layout_table_get_lookup_count(face, tag) == lookups;
    }
    hb_blob_destroy(blob);
    return whole;
}

// The layout tables FreeType's OpenType validator refuses and HarfBuzz cannot read whole,
// checked one at a time so that each can be named. The validator alone refuses about one file
// in twenty of a distribution's fonts that every other reader takes as sound (it holds tables
// to rules that shaping does not need); a table both refuse is damaged. *validatorMissing is
// set when FreeType was built without the validator.
QStringList refusedLayouts(FT_Face face, bool *validatorMissing)
{
    static const std::tuple<FT_ULong, FT_UInt, const char *> layouts[] = {
        {TTAG_GDEF, FT_VALIDATE_GDEF, "GDEF"},
        {TTAG_GSUB, FT_VALIDATE_GSUB, "GSUB"},
        {TTAG_GPOS, FT_VALIDATE_GPOS, "GPOS"}};
    QStringList refused;
    hb_face_t *shaped = nullptr;
    for (const auto &[tag, flag, name] : layouts) {
        if (!hasTable(face, tag))
            continue;
        FT_Bytes base = nullptr, gdef = nullptr, gpos = nullptr, gsub = nullptr, jstf = nullptr;
        const FT_Error error = FT_OpenType_Validate(face, flag, &base, &gdef, &gpos, &gsub, &jstf);
        for (FT_Bytes table : {base, gdef, gpos, gsub, jstf}) {
            if (table)
                FT_OpenType_Free(face, table);
        }
        if (error == FT_Err_Unimplemented_Feature) {
            *validatorMissing = true;
            break;
        }
        if (error == 0)
            continue;
        if (!shaped)
            shaped = hb_ft_face_create_referenced(face);
        if (!harfBuzzReadsWhole(shaped, hb_tag_t(tag)))
            refused << QLatin1String(name);
    }
    if (shaped)
        hb_face_destroy(shaped);
    return refused;
}

// FreeType's own file stream maps the whole file, and every page it touches then makes the
// kernel read ahead around it (megabytes on many disks): a check-up that needs the table
// directory and a few tables read nearly the whole collection. This stream reads only near the
// bytes FreeType asks for, through a small window, since FreeType reads many fields a few bytes
// at a time; the descriptor is shared by the faces of a collection, opened one after another.
struct FileWindow
{
    static constexpr qint64 Size = 16 * 1024;
    int fd = -1;
    qint64 start = 0;
    qint64 length = 0;
    char bytes[Size];
};

unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                         unsigned long count)
{
    auto *window = static_cast<FileWindow *>(stream->descriptor.pointer);
    // A count of 0 is a seek: 0 for success.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    const qint64 at = qint64(offset);
    const qint64 wanted = qint64(count);
    if (wanted >= FileWindow::Size) {
        const qint64 got = readAt(window->fd, at, reinterpret_cast<char *>(buffer), wanted);
        return got > 0 ? static_cast<unsigned long>(got) : 0;
    }
    if (at < window->start || at + wanted > window->start + window->length) {
        window->start = at;
        window->length = std::max<qint64>(0, readAt(window->fd, at, window->bytes, FileWindow::Size));
    }
    const qint64 got = std::clamp<qint64>(window->start + window->length - at, 0, wanted);
    std::memcpy(buffer, window->bytes + (at - window->start), size_t(got));
    return static_cast<unsigned long>(got);
}

// Whether FreeType reads the file through a stream of its own that it puts in place of the one
// it was given: a compressed stream (gzip, compress, bzip2), as bitmap fonts are often shipped,
// or a web font (WOFF, WOFF2), which it unpacks into memory. It does not free that stream when
// the given one is the caller's.
bool isWrappedStream(int fd)
{
    char magic[4] = {};
    if (readAt(fd, 0, magic, 4) != 4)
        return false;
    const QByteArrayView start(magic, 4);
    return start.startsWith("\x1f\x8b") || start.startsWith("\x1f\x9d")
           || start.startsWith("BZh") || start == "wOFF" || start == "wOF2";
}

// Opens face index of the file that window reads, through stream (which must outlive the face);
// a file FreeType wraps in a stream of its own is opened by its path, with FreeType's streams.
FT_Error openFace(FT_Library library, FileWindow &window, qint64 size, FT_StreamRec &stream,
                  FT_Long index, FT_Face *face, const QByteArray &localPath)
{
    if (isWrappedStream(window.fd))
        return FT_New_Face(library, localPath.constData(), index, face);
    stream = FT_StreamRec();
    stream.size = static_cast<unsigned long>(size);
    stream.descriptor.pointer = &window;
    stream.read = readStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    return FT_Open_Face(library, &args, index, face);
}

class Scan
{
public:
    Scan(const DoctorOptions &options, const std::atomic<bool> *cancel,
         const DoctorProgress &progress)
        : m_options(options), m_cancel(cancel), m_progress(progress)
    {
    }
    ~Scan()
    {
        if (m_config)
            FcConfigDestroy(m_config);
    }
    Scan(const Scan &) = delete;
    Scan &operator=(const Scan &) = delete;

    DoctorReport run();

private:
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    int fileOf(const QByteArray &localPath, bool disabled);
    void addPattern(FcPattern *pattern, bool disabled);
    void readFontconfig();
    void readDisabled();
    void queryDisabled(FT_Library library, const QByteArray &localPath);
    void findSkipped();
    template <typename Work>
    void forEachFile(const QList<int> &files, Work work);
    void examine(FT_Library library, FileState &file);
    void hashFiles();
    void groupIdentical(DoctorReport &report);
    void groupSameFont(DoctorReport &report);
    DoctorFinding sameFontFinding(const QList<int> &faces);
    void groupVariable(DoctorReport &report);
    void listDamaged(DoctorReport &report);
    DoctorFile fileInfo(const Face &face) const;
    QString usedFile(const QString &family, const QString &style);
    void indexFamilies();

    const DoctorOptions &m_options;
    const std::atomic<bool> *m_cancel;
    const DoctorProgress &m_progress;

    QList<FileState> m_files;
    QHash<QByteArray, int> m_fileIndex;
    QList<Face> m_faces;
    std::atomic<int> m_done{0};
    int m_total = 0;
    std::atomic<bool> m_validatorMissing{false};

    // The configuration read, held so that its fonts stay valid through the scan even when the
    // process reloads its configuration meanwhile.
    FcConfig *m_config = nullptr;
    FcFontSet *m_system = nullptr;
    // Faces of m_system by each of their family names, blanks removed and case-folded (as
    // fontconfig compares them); made for the first match.
    QHash<QString, QList<int>> m_byFamily;
};

int Scan::fileOf(const QByteArray &localPath, bool disabled)
{
    const auto found = m_fileIndex.constFind(localPath);
    if (found != m_fileIndex.cend())
        return *found;
    FileState file;
    file.path = QFile::decodeName(localPath);
    file.localPath = localPath;
    file.disabled = disabled;
    m_fileIndex.insert(localPath, int(m_files.size()));
    m_files.append(file);
    return int(m_files.size()) - 1;
}

void Scan::addPattern(FcPattern *pattern, bool disabled)
{
    FcChar8 *path = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch || !path)
        return;
    const int file = fileOf(QByteArray(reinterpret_cast<const char *>(path)), disabled);
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FcBool variable = FcFalse;
    FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable);
    Face face;
    face.file = file;
    face.info.index = index;
    face.info.family = text(pattern, FC_FAMILY);
    face.info.style = text(pattern, FC_STYLE);
    face.info.postscriptName = text(pattern, FC_POSTSCRIPT_NAME);
    FcPatternGetInteger(pattern, FC_FONTVERSION, 0, &face.info.version);
    // fontconfig lists a variable font once as a whole and once per named instance (index
    // n << 16); none of them is a static face that another file could duplicate.
    if (variable || (index >> 16) != 0) {
        m_files[file].variable = true;
        face.grouped = false;
    }
    m_faces.append(face);
}

void Scan::readFontconfig()
{
    const QReadLocker reading(&fontSetLock());
    m_config = FcConfigReference(nullptr);
    m_system = m_config ? FcConfigGetFonts(m_config, FcSetSystem) : nullptr;
    if (!m_system)
        return;
    m_faces.reserve(m_system->nfont);
    m_files.reserve(m_system->nfont);
    for (int i = 0; i < m_system->nfont; ++i)
        addPattern(m_system->fonts[i], false);
}

void Scan::readDisabled()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
    for (const QString &path : m_options.disabledFiles) {
        const QByteArray local = QFile::encodeName(path);
        if (m_fileIndex.contains(local)) {
            m_files[m_fileIndex.value(local)].disabled = true;
            continue;
        }
        const qsizetype before = m_faces.size();
        if (library)
            queryDisabled(library, local);
        if (m_faces.size() == before)
            fileOf(local, true);
    }
    if (library)
        FT_Done_FreeType(library);
}

// fontconfig does not list a rejected file: it is asked about each face, read through the same
// narrow stream as the check-up's, so that no file is read ahead whole.
void Scan::queryDisabled(FT_Library library, const QByteArray &localPath)
{
    qint64 size = -1;
    const int fd = openRegularFile(localPath, std::numeric_limits<qint64>::max(), &size);
    if (fd < 0)
        return;
#if defined(Q_OS_UNIX) && defined(POSIX_FADV_RANDOM)
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
#endif
    auto window = std::make_unique<FileWindow>();
    window->fd = fd;
    FT_StreamRec stream;
    FT_Long count = 1;
    for (FT_Long index = 0; index < count; ++index) {
        FT_Face face = nullptr;
        if (openFace(library, *window, size, stream, index, &face, localPath) != 0)
            break;
        count = face->num_faces;
        FcPattern *pattern = FcFreeTypeQueryFace(
            face, reinterpret_cast<const FcChar8 *>(localPath.constData()), int(index), nullptr);
        if (pattern) {
            addPattern(pattern, true);
            FcPatternDestroy(pattern);
            // The default instance stands for the whole variable font, which duplicates no
            // static face.
            if (FT_HAS_MULTIPLE_MASTERS(face) && !m_faces.isEmpty()) {
                m_files[m_faces.last().file].variable = true;
                m_faces.last().grouped = false;
            }
        }
        FT_Done_Face(face);
    }
    ::close(fd);
}

void Scan::findSkipped()
{
    for (const QString &folder : m_options.checkedFolders) {
        QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!looksLikeFontFile(it.fileName()))
                continue;
            const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
            if (m_fileIndex.contains(local))
                continue;
            const int file = fileOf(local, false);
            m_files[file].listed = false;
            m_files[file].problem = DoctorProblem::Skipped;
        }
    }
}

template <typename Work>
void Scan::forEachFile(const QList<int> &files, Work work)
{
    std::atomic<int> next{0};
    // Workers write only their own entries; the list must not detach meanwhile.
    FileState *states = m_files.data();
    auto loop = [&](bool reporting) {
        int reported = 0;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
        for (;;) {
            if (cancelled())
                break;
            const int i = next.fetch_add(1);
            if (i >= files.size())
                break;
            work(library, states[files.at(i)]);
            const int done = m_done.fetch_add(1) + 1;
            if (reporting && m_progress && done - reported >= std::max(1, m_total / 200)) {
                reported = done;
                m_progress(done, m_total);
            }
        }
        if (library)
            FT_Done_FreeType(library);
    };
    // The work is mostly waiting for the disk: more readers than cores keep it busy.
    const int threads = m_options.threads > 0
                            ? m_options.threads
                            : std::clamp(4 * QThread::idealThreadCount(), 8, 32);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads && t < files.size(); ++t)
        workers.emplace_back(loop, false);
    loop(true);
    for (std::thread &worker : workers)
        worker.join();
    if (m_progress && !cancelled())
        m_progress(m_done.load(), m_total);
}

void Scan::examine(FT_Library library, FileState &file)
{
    if (!file.listed || !library) {
#ifdef Q_OS_UNIX
        struct stat info;
        if (::stat(file.localPath.constData(), &info) == 0) {
            file.size = qint64(info.st_size);
            file.modified = qint64(info.st_mtime);
        }
#else
        const QFileInfo info(file.path);
        file.size = info.exists() ? info.size() : -1;
        file.modified = info.exists() ? info.lastModified().toSecsSinceEpoch() : 0;
#endif
        return;
    }
    qint64 size = -1;
    const int fd = openRegularFile(file.localPath, std::numeric_limits<qint64>::max(), &size);
    if (fd < 0) {
        file.problem = DoctorProblem::CannotOpen;
        return;
    }
#ifdef Q_OS_UNIX
    struct stat info;
    if (::fstat(fd, &info) == 0)
        file.modified = qint64(info.st_mtime);
#ifdef POSIX_FADV_RANDOM
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
#endif
#endif
    file.size = size;
    auto window = std::make_unique<FileWindow>();
    window->fd = fd;
    FT_StreamRec stream;
    FT_Face face = nullptr;
    FT_Long count = 1;
    for (FT_Long index = 0; index < count && file.problem == DoctorProblem::None; ++index) {
        if (openFace(library, *window, size, stream, index, &face, file.localPath) != 0) {
            file.problem = DoctorProblem::CannotOpen;
            break;
        }
        count = face->num_faces;
        if (FT_IS_SFNT(face)) {
            file.tables = missingTables(face);
            if (!file.tables.isEmpty()) {
                file.problem = DoctorProblem::MissingTables;
            } else {
                bool validatorMissing = false;
                file.tables = refusedLayouts(face, &validatorMissing);
                if (validatorMissing)
                    m_validatorMissing = true;
                if (!file.tables.isEmpty())
                    file.problem = DoctorProblem::InvalidLayout;
            }
        }
        FT_Done_Face(face);
        face = nullptr;
    }
    // A small file is hashed now, from the page cache, in case its size turns out to collide:
    // cheaper than opening it again, and with tens of thousands of small files that adds up.
    if (size > 0 && size <= FileWindow::Size) {
        const qint64 got = readAt(fd, 0, window->bytes, size);
        if (got == size)
            file.hash = QCryptographicHash::hash(QByteArrayView(window->bytes, size),
                                                 QCryptographicHash::Sha1);
    }
    ::close(fd);
}

// Byte-identical files: only files whose sizes collide are read, first their opening 64 KiB,
// and whole only when that collides too.
void Scan::hashFiles()
{
    constexpr qint64 Head = 64 * 1024;
    std::map<qint64, QList<int>> bySize;
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).size > 0)
            bySize[m_files.at(i).size].append(i);
    }
    QList<int> toHash;
    for (const auto &[size, files] : bySize) {
        if (files.size() < 2)
            continue;
        for (const int i : files) {
            // Hashed while it was open for the check-up.
            if (m_files.at(i).hash.isEmpty())
                toHash.append(i);
        }
    }
    m_total += int(toHash.size());
    auto hashOf = [](const FileState &file, qint64 limit) {
        const int fd = openRegularFile(file.localPath, MaxFontFileSize, nullptr);
        if (fd < 0)
            return QByteArray();
#if defined(Q_OS_UNIX) && defined(POSIX_FADV_RANDOM)
        // The head alone must not pull the rest of the file in with it.
        ::posix_fadvise(fd, 0, 0, limit < file.size ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
#endif
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QByteArray buffer(int(std::min<qint64>(limit, 1024 * 1024)), Qt::Uninitialized);
        qint64 offset = 0;
        while (offset < limit) {
            const qint64 got = readAt(fd, offset, buffer.data(),
                                      std::min<qint64>(buffer.size(), limit - offset));
            if (got <= 0)
                break;
            hash.addData(QByteArrayView(buffer.constData(), got));
            offset += got;
        }
        ::close(fd);
        return offset == limit ? hash.result() : QByteArray();
    };
    forEachFile(toHash, [&](FT_Library, FileState &file) {
        file.hash = hashOf(file, std::min(file.size, Head));
    });
    // Files longer than the head whose heads collide are hashed whole.
    QHash<std::pair<qint64, QByteArray>, QList<int>> byHead;
    for (const int i : std::as_const(toHash)) {
        if (!m_files.at(i).hash.isEmpty())
            byHead[{m_files.at(i).size, m_files.at(i).hash}].append(i);
    }
    QList<int> whole;
    for (const QList<int> &files : std::as_const(byHead)) {
        if (files.size() > 1 && m_files.at(files.first()).size > Head)
            whole += files;
    }
    if (whole.isEmpty() || cancelled())
        return;
    m_total += int(whole.size());
    forEachFile(whole, [&](FT_Library, FileState &file) {
        file.hash = hashOf(file, file.size);
    });
}

DoctorFile Scan::fileInfo(const Face &face) const
{
    DoctorFile info = face.info;
    const FileState &file = m_files.at(face.file);
    info.path = file.path;
    info.size = file.size;
    info.modified = file.modified;
    info.disabled = file.disabled;
    info.variable = file.variable;
    return info;
}

void Scan::groupIdentical(DoctorReport &report)
{
    QHash<std::pair<qint64, QByteArray>, QList<int>> byContent;
    for (int i = 0; i < m_files.size(); ++i) {
        if (!m_files.at(i).hash.isEmpty())
            byContent[{m_files.at(i).size, m_files.at(i).hash}].append(i);
    }
    QHash<int, int> firstFace;
    for (int f = m_faces.size() - 1; f >= 0; --f)
        firstFace.insert(m_faces.at(f).file, f);
    for (QList<int> files : std::as_const(byContent)) {
        if (files.size() < 2)
            continue;
        std::sort(files.begin(), files.end(),
                  [&](int a, int b) { return m_files.at(a).path < m_files.at(b).path; });
        DoctorFinding finding;
        finding.kind = DoctorKind::IdenticalFiles;
        for (const int i : std::as_const(files)) {
            if (i != files.first())
                m_files[i].identicalTo = files.first();
            const auto face = firstFace.constFind(i);
            DoctorFile info = face != firstFace.cend() ? fileInfo(m_faces.at(*face)) : DoctorFile();
            info.path = m_files.at(i).path;
            info.size = m_files.at(i).size;
            info.modified = m_files.at(i).modified;
            info.disabled = m_files.at(i).disabled;
            finding.files.append(info);
        }
        finding.subject = QFileInfo(finding.files.first().path).fileName();
        report.findings.append(finding);
    }
}

void Scan::indexFamilies()
{
    for (int i = 0; i < m_system->nfont; ++i) {
        FcChar8 *name = nullptr;
        for (int k = 0; FcPatternGetString(m_system->fonts[i], FC_FAMILY, k, &name) == FcResultMatch;
             ++k) {
            QList<int> &faces = m_byFamily[fontconfigFamilyKey(QString::fromUtf8(reinterpret_cast<const char *>(name)))];
            if (faces.isEmpty() || faces.last() != i)
                faces.append(i);
        }
    }
}

// The file fontconfig's best match gives a program that asks for family and style. The family
// outranks everything such a request sets, so the match runs over the faces of that family
// only (a match over 50,000 faces costs tens of milliseconds; over one family, next to nothing).
// Only the configuration's fonts count: this process's application fonts are no program's.
QString Scan::usedFile(const QString &family, const QString &style)
{
    if (!m_system)
        return QString();
    if (m_byFamily.isEmpty())
        indexFamilies();
    FcFontSet *candidates = FcFontSetCreate();
    for (const int i : m_byFamily.value(fontconfigFamilyKey(family))) {
        FcPatternReference(m_system->fonts[i]);
        FcFontSetAdd(candidates, m_system->fonts[i]);
    }
    FcPattern *pattern = FcPatternCreate();
    const QByteArray familyUtf8 = family.toUtf8();
    const QByteArray styleUtf8 = style.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(familyUtf8.constData()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(styleUtf8.constData()));
    FcConfigSubstitute(m_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcFontSet *sets[] = {candidates->nfont > 0 ? candidates : m_system};
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontSetMatch(m_config, sets, 1, pattern, &result);
    FcPatternDestroy(pattern);
    FcFontSetDestroy(candidates);
    if (!match)
        return QString();
    const QString file = text(match, FC_FILE);
    FcPatternDestroy(match);
    return file;
}

// Faces of different files that share a PostScript name or a family and style are one font in
// several files; union-find joins them over both keys.
void Scan::groupSameFont(DoctorReport &report)
{
    QList<int> parent(m_faces.size());
    for (int i = 0; i < parent.size(); ++i)
        parent[i] = i;
    auto root = [&](int i) {
        while (parent.at(i) != i)
            i = parent[i] = parent.at(parent.at(i));
        return i;
    };
    QHash<QString, int> byName;
    QHash<QString, int> byStyle;
    for (int i = 0; i < m_faces.size(); ++i) {
        const Face &face = m_faces.at(i);
        const FileState &file = m_files.at(face.file);
        if (!face.grouped || file.variable || file.identicalTo >= 0)
            continue;
        auto join = [&](QHash<QString, int> &index, const QString &key) {
            const auto found = index.constFind(key);
            if (found == index.cend())
                index.insert(key, i);
            else
                parent[root(i)] = root(*found);
        };
        if (!face.info.postscriptName.isEmpty())
            join(byName, face.info.postscriptName);
        if (!face.info.family.isEmpty())
            join(byStyle, face.info.family.toCaseFolded() + QChar(0x1f)
                              + face.info.style.toCaseFolded());
    }
    QHash<int, QList<int>> groups;
    for (int i = 0; i < m_faces.size(); ++i) {
        const Face &face = m_faces.at(i);
        const FileState &file = m_files.at(face.file);
        if (face.grouped && !file.variable && file.identicalTo < 0)
            groups[root(i)].append(i);
    }
    for (const QList<int> &faces : std::as_const(groups)) {
        QSet<int> files;
        for (const int f : faces)
            files.insert(m_faces.at(f).file);
        if (files.size() < 2)
            continue;
        report.findings.append(sameFontFinding(faces));
        if (cancelled())
            return;
    }
}

// One finding for the faces of one font in several files: one row per file, newest first, and
// its kind by how the files differ.
DoctorFinding Scan::sameFontFinding(const QList<int> &faces)
{
    DoctorFinding finding;
    QSet<int> listed;
    QSet<QString> names;
    QSet<int> versions;
    for (const int f : faces) {
        if (listed.contains(m_faces.at(f).file))
            continue;
        listed.insert(m_faces.at(f).file);
        finding.files.append(fileInfo(m_faces.at(f)));
        names.insert(m_faces.at(f).info.postscriptName);
        versions.insert(m_faces.at(f).info.version);
    }
    std::sort(finding.files.begin(), finding.files.end(),
              [](const DoctorFile &a, const DoctorFile &b) {
                  return a.version != b.version ? a.version > b.version : a.path < b.path;
              });
    const DoctorFile &first = finding.files.first();
    if (versions.size() > 1) {
        finding.kind = DoctorKind::OlderVersion;
        finding.subject = first.family + QLatin1Char(' ') + first.style;
    } else if (names.size() == 1 && !first.postscriptName.isEmpty()) {
        finding.kind = DoctorKind::SamePostScriptName;
        finding.subject = first.postscriptName;
    } else {
        finding.kind = DoctorKind::SameFamilyStyle;
        finding.subject = first.family + QLatin1Char(' ') + first.style;
    }
    const QString used = usedFile(first.family, first.style);
    for (DoctorFile &file : finding.files)
        file.used = file.path == used;
    return finding;
}

void Scan::groupVariable(DoctorReport &report)
{
    struct Family
    {
        QString name;
        QList<int> variable; // face numbers
        QList<int> statics;
    };
    QHash<QString, Family> families;
    for (int i = 0; i < m_faces.size(); ++i) {
        const Face &face = m_faces.at(i);
        const FileState &file = m_files.at(face.file);
        if (face.info.family.isEmpty() || file.identicalTo >= 0)
            continue;
        Family &family = families[face.info.family.toCaseFolded()];
        if (family.name.isEmpty())
            family.name = face.info.family;
        if (file.variable) {
            if (!std::any_of(family.variable.cbegin(), family.variable.cend(),
                             [&](int f) { return m_faces.at(f).file == face.file; }))
                family.variable.append(i);
        } else {
            family.statics.append(i);
        }
    }
    for (const Family &family : std::as_const(families)) {
        if (family.variable.isEmpty() || family.statics.isEmpty())
            continue;
        DoctorFinding finding;
        finding.kind = DoctorKind::VariableBesideStatic;
        finding.subject = family.name;
        for (const int f : family.variable + family.statics)
            finding.files.append(fileInfo(m_faces.at(f)));
        std::sort(finding.files.begin(), finding.files.end(),
                  [](const DoctorFile &a, const DoctorFile &b) { return a.path < b.path; });
        report.findings.append(finding);
    }
}

void Scan::listDamaged(DoctorReport &report)
{
    QHash<int, int> firstFace;
    for (int f = m_faces.size() - 1; f >= 0; --f)
        firstFace.insert(m_faces.at(f).file, f);
    for (int i = 0; i < m_files.size(); ++i) {
        const FileState &file = m_files.at(i);
        if (file.problem == DoctorProblem::None)
            continue;
        DoctorFinding finding;
        finding.kind = DoctorKind::Damaged;
        finding.problem = file.problem;
        finding.tables = file.tables;
        const auto face = firstFace.constFind(i);
        DoctorFile info = face != firstFace.cend() ? fileInfo(m_faces.at(*face)) : DoctorFile();
        info.path = file.path;
        info.size = file.size;
        info.modified = file.modified;
        info.disabled = file.disabled;
        finding.files.append(info);
        finding.subject = QFileInfo(file.path).fileName();
        report.findings.append(finding);
    }
}

DoctorReport Scan::run()
{
    DoctorReport report;
    readFontconfig();
    readDisabled();
    findSkipped();
    report.faces = int(m_faces.size());
    report.files = int(m_files.size());
    if (cancelled()) {
        report.cancelled = true;
        return report;
    }
    QList<int> all(m_files.size());
    for (int i = 0; i < all.size(); ++i)
        all[i] = i;
    m_total = int(all.size());
    forEachFile(all, [this](FT_Library library, FileState &file) { examine(library, file); });
    if (!cancelled())
        hashFiles();
    if (!cancelled()) {
        groupIdentical(report);
        groupSameFont(report);
        groupVariable(report);
        listDamaged(report);
    }
    if (cancelled()) {
        report.cancelled = true;
        report.findings.clear();
        return report;
    }
    report.layoutsValidated = !m_validatorMissing;
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const DoctorFinding &a, const DoctorFinding &b) {
                         if (a.kind != b.kind)
                             return a.kind < b.kind;
                         const int order = a.subject.compare(b.subject, Qt::CaseInsensitive);
                         return order != 0 ? order < 0 : a.files.first().path < b.files.first().path;
                     });
    return report;
}

} // namespace

DoctorReport runFontDoctor(const DoctorOptions &options, const std::atomic<bool> *cancel,
                           const DoctorProgress &progress)
{
    Scan scan(options, cancel, progress);
    return scan.run();
}

#else

DoctorReport runFontDoctor(const DoctorOptions &, const std::atomic<bool> *cancel,
                           const DoctorProgress &)
{
    DoctorReport report;
    report.cancelled = cancel && cancel->load();
    return report;
}

#endif

} // namespace quillary
