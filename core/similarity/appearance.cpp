#include "core/similarity/appearance.h"

#include "core/safefile.h"

#include <QFile>
#include <QtEndian>
#include <QVarLengthArray>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>
#endif

#include <algorithm>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillary {

namespace {

// --- the glyph sets ---------------------------------------------------------------------------
//
// Shapes are rendered and kept as images; advances are only looked up. A face has a script when
// it maps at least `needed` of its shapes. Latin letters are the ones that tell text faces apart
// most (the bowls and tails of a e g Q R, the joins of n, the terminals of s t); the other sets
// are frequent letters of their scripts with distinct strokes.
struct ScriptSet
{
    WritingScript script;
    const char16_t *shapes;
    const char16_t *advanceChars;
    int needed;
};

const ScriptSet ScriptSets[] = {
    {WritingScript::Latin, u"aegnostHORQ",
     u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 9},
    {WritingScript::Cyrillic, u"адекоЯ",
     u"абвгдежзийклмнопрстуфхцчшщъыьэюяБГДЖЗИЛПФЦЧШЩЯ", 5},
    {WritingScript::Greek, u"αβγεοΩ", u"αβγδεζηθικλμνξοπρστυφχψωΓΔΘΛΞΠΣΦΨΩ", 5},
    {WritingScript::Han, u"永国中日的人", u"永国中日的人十一", 5},
    {WritingScript::Kana, u"あいのるアカ", u"あいのるアカ", 5},
    {WritingScript::Hangul, u"가나한글의이", u"가나한글의이", 5},
    {WritingScript::Arabic, u"\u0627\u0628\u0639\u0645\u0633\u0647",
     u"\u0627\u0628\u0639\u0645\u0633\u0647", 5},
    {WritingScript::Hebrew, u"\u05d0\u05d1\u05e9\u05dc\u05de\u05d4",
     u"\u05d0\u05d1\u05e9\u05dc\u05de\u05d4", 5},
    {WritingScript::Devanagari, u"\u0915\u092e\u0928\u0938\u0939\u0905",
     u"\u0915\u092e\u0928\u0938\u0939\u0905", 5},
    {WritingScript::Thai, u"\u0e01\u0e02\u0e04\u0e19\u0e21\u0e2d",
     u"\u0e01\u0e02\u0e04\u0e19\u0e21\u0e2d", 5},
    {WritingScript::Armenian, u"\u0561\u0562\u0563\u0564\u0565\u0531",
     u"\u0561\u0562\u0563\u0564\u0565\u0531", 5},
    {WritingScript::Georgian, u"\u10d0\u10d1\u10d2\u10d3\u10d4\u10d5",
     u"\u10d0\u10d1\u10d2\u10d3\u10d4\u10d5", 5},
    {WritingScript::Ethiopic, u"\u1200\u1208\u1210\u1218\u1220\u1228",
     u"\u1200\u1208\u1210\u1218\u1220\u1228", 5},
    {WritingScript::Bengali, u"\u0995\u0996\u0997\u09ae\u09a8\u0985",
     u"\u0995\u0996\u0997\u09ae\u09a8\u0985", 5},
    {WritingScript::Tamil, u"\u0b95\u0bae\u0ba8\u0b85\u0b9a\u0ba4",
     u"\u0b95\u0bae\u0ba8\u0b85\u0b9a\u0ba4", 5},
    {WritingScript::Telugu, u"\u0c15\u0c2e\u0c28\u0c38\u0c05\u0c17",
     u"\u0c15\u0c2e\u0c28\u0c38\u0c05\u0c17", 5},
    {WritingScript::Kannada, u"\u0c95\u0cae\u0ca8\u0cb8\u0c85\u0c97",
     u"\u0c95\u0cae\u0ca8\u0cb8\u0c85\u0c97", 5},
    {WritingScript::Malayalam, u"\u0d15\u0d2e\u0d28\u0d38\u0d05\u0d17",
     u"\u0d15\u0d2e\u0d28\u0d38\u0d05\u0d17", 5},
    {WritingScript::Gujarati, u"\u0a95\u0aae\u0aa8\u0ab8\u0a85\u0a97",
     u"\u0a95\u0aae\u0aa8\u0ab8\u0a85\u0a97", 5},
    {WritingScript::Gurmukhi, u"\u0a15\u0a2e\u0a28\u0a38\u0a05\u0a17",
     u"\u0a15\u0a2e\u0a28\u0a38\u0a05\u0a17", 5},
    {WritingScript::Sinhala, u"\u0d9a\u0db8\u0db1\u0dc3\u0d85\u0d9c",
     u"\u0d9a\u0db8\u0db1\u0dc3\u0d85\u0d9c", 5},
    {WritingScript::Khmer, u"\u1780\u1781\u1782\u1798\u1793\u17a2",
     u"\u1780\u1781\u1782\u1798\u1793\u17a2", 5},
    {WritingScript::Lao, u"\u0e81\u0e82\u0e84\u0e99\u0ea1\u0ead",
     u"\u0e81\u0e82\u0e84\u0e99\u0ea1\u0ead", 5},
    {WritingScript::Myanmar, u"\u1000\u1019\u1014\u101e\u1021\u1002",
     u"\u1000\u1019\u1014\u101e\u1021\u1002", 5},
    {WritingScript::Tibetan, u"\u0f40\u0f42\u0f53\u0f58\u0f66\u0f68",
     u"\u0f40\u0f42\u0f53\u0f58\u0f66\u0f68", 5},
    {WritingScript::Cherokee, u"\u13a0\u13a1\u13a2\u13a3\u13a4\u13a5",
     u"\u13a0\u13a1\u13a2\u13a3\u13a4\u13a5", 5},
    {WritingScript::CanadianSyllabics, u"\u1401\u1403\u1405\u140a\u142f\u144c",
     u"\u1401\u1403\u1405\u140a\u142f\u144c", 5},
};

constexpr int LastScript = int(WritingScript::CanadianSyllabics);

const ScriptSet *scriptSet(WritingScript script)
{
    for (const ScriptSet &set : ScriptSets) {
        if (set.script == script)
            return &set;
    }
    return nullptr;
}

int length(const char16_t *text)
{
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

bool isCjk(WritingScript script)
{
    return script == WritingScript::Han || script == WritingScript::Kana
           || script == WritingScript::Hangul;
}

// Scripts whose letters have x-heights, capitals and serifs like Latin's; the characters that
// show them: x-height, cap height, stem (with 'i' as the second), round letter, open letter.
struct LetterRoles
{
    WritingScript script;
    char16_t xHeight, capHeight, stem, stem2, round, open, capStem;
};

constexpr LetterRoles Roles[] = {
    {WritingScript::Latin, u'x', u'H', u'l', u'i', u'o', u'c', u'H'},
    {WritingScript::Cyrillic, u'\u0445', u'\u041d', u'\u043f', u'\u0456', u'\u043e', u'\u0441',
     u'\u041d'},
    {WritingScript::Greek, u'\u03ba', u'\u0397', u'\u03b9', u'\u03b9', u'\u03bf', u'\u03b5',
     u'\u0397'},
};

const LetterRoles *lettersOf(WritingScript script)
{
    for (const LetterRoles &roles : Roles) {
        if (roles.script == script)
            return &roles;
    }
    return nullptr;
}

} // namespace

// --- the appearance ---------------------------------------------------------------------------

bool Appearance::hasScript(WritingScript script) const
{
    return block(script) != nullptr;
}

QList<WritingScript> Appearance::scripts() const
{
    QList<WritingScript> result;
    for (const ScriptAppearance &b : blocks)
        result.append(b.script);
    return result;
}

const ScriptAppearance *Appearance::block(WritingScript script) const
{
    for (const ScriptAppearance &b : blocks) {
        if (b.script == script)
            return &b;
    }
    return nullptr;
}

// --- measuring --------------------------------------------------------------------------------

namespace {

// Glyphs are rendered at this many pixels to the em into a canvas one em wide and 1.2 em tall,
// the baseline a quarter em above its bottom; image cells are 6 x 6 pixels of it.
constexpr int Em = 60;
constexpr int CanvasWidth = Em;
constexpr int CanvasHeight = Em * 6 / 5;
constexpr int Baseline = Em / 4; // pixels from the bottom
constexpr int Cell = Em / ScriptAppearance::ImageColumns;
static_assert(Cell * ScriptAppearance::ImageColumns == CanvasWidth, "cells fill the width");
static_assert(Cell * ScriptAppearance::ImageRows == CanvasHeight, "cells fill the height");
// Outlines reaching further than this from the origin are not rendered: a damaged glyph can claim
// a box of millions of pixels.
constexpr long MaxReach = 32L * Em * 64;

struct Canvas
{
    std::array<quint8, CanvasWidth * CanvasHeight> pixels{};
    // Ink box in pixels, y up from the baseline (not clipped to the canvas).
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double advance = 0; // pixels

    int at(int x, int row) const { return pixels[size_t(row * CanvasWidth + x)]; }
    // The canvas row holding the pixel y pixels above the baseline.
    static int rowAt(double y)
    {
        return std::clamp(CanvasHeight - 1 - int(std::floor(Baseline + y)), 0, CanvasHeight - 1);
    }
    // Canvas column of a glyph x (in pixels from its origin).
    double columnOf(double x) const { return x + (CanvasWidth - advance) / 2; }
    // Ink along a row or column, in pixels.
    double rowInk(int row, int from = 0, int to = CanvasWidth) const
    {
        double sum = 0;
        for (int x = std::max(0, from); x < std::min(to, CanvasWidth); ++x)
            sum += at(x, row);
        return sum / 255;
    }
    double columnInk(int x) const
    {
        double sum = 0;
        for (int row = 0; row < CanvasHeight; ++row)
            sum += at(x, row);
        return sum / 255;
    }
};

#ifdef QUILLARY_HAVE_FONTCONFIG

// One FreeType library per thread, made on first use and freed when the thread ends.
struct ThreadLibrary
{
    FT_Library library = nullptr;
    ThreadLibrary()
    {
        if (FT_Init_FreeType(&library) != FT_Err_Ok)
            library = nullptr;
    }
    ~ThreadLibrary()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

FT_Library threadLibrary()
{
    thread_local ThreadLibrary holder;
    return holder.library;
}

unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                         unsigned long count)
{
    if (count == 0)
        return offset <= stream->size ? 0 : 1; // a seek: non-zero fails it
    const qint64 got = readAt(int(stream->descriptor.value), qint64(offset),
                              reinterpret_cast<char *>(buffer), qint64(count));
    return got > 0 ? static_cast<unsigned long>(got) : 0;
}

// An open face and what it reads from; the descriptor is closed with it.
class OpenFace
{
public:
    OpenFace(FT_Library library, const QString &path, int index)
    {
        const QByteArray local = QFile::encodeName(path);
        qint64 size = 0;
        m_fd = openRegularFile(local, MaxFontFileSize, &size);
        if (m_fd < 0 || size <= 0)
            return;
        char magic[4] = {};
        const bool wrapped = readAt(m_fd, 0, magic, 4) == 4
                             && (QByteArrayView(magic, 4).startsWith("\x1f\x8b")
                                 || QByteArrayView(magic, 4).startsWith("BZh")
                                 || QByteArrayView(magic, 4) == "wOFF"
                                 || QByteArrayView(magic, 4) == "wOF2");
        if (wrapped) {
            // FreeType unpacks these through streams of its own; the file was just checked to be
            // a regular one.
            if (FT_New_Face(library, local.constData(), index, &m_face) != FT_Err_Ok)
                m_face = nullptr;
            return;
        }
        m_stream.size = static_cast<unsigned long>(size);
        m_stream.descriptor.value = m_fd;
        m_stream.read = readStream;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &m_stream;
        if (FT_Open_Face(library, &args, index, &m_face) != FT_Err_Ok)
            m_face = nullptr;
    }
    ~OpenFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFace(const OpenFace &) = delete;
    OpenFace &operator=(const OpenFace &) = delete;

    FT_Face face() const { return m_face; }

private:
    int m_fd = -1;
    FT_StreamRec m_stream{};
    FT_Face m_face = nullptr;
};

// Renders glyph into canvas, centred on its advance. False when it cannot be loaded, is no
// outline or reaches too far.
bool render(FT_Face face, FT_UInt glyph, Canvas &canvas)
{
    if (glyph == 0
        || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != FT_Err_Ok)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (box.xMin < -MaxReach || box.yMin < -MaxReach || box.xMax > MaxReach
        || box.yMax > MaxReach)
        return false;
    canvas.pixels.fill(0);
    canvas.advance = double(slot->linearHoriAdvance) / 65536.0;
    if (!(canvas.advance >= 0 && canvas.advance < 32 * Em))
        canvas.advance = 0;
    canvas.xMin = box.xMin / 64.0;
    canvas.xMax = box.xMax / 64.0;
    canvas.yMin = box.yMin / 64.0;
    canvas.yMax = box.yMax / 64.0;
    if (slot->outline.n_points == 0)
        return true;
    const FT_Pos dx = FT_Pos(std::lround((CanvasWidth - canvas.advance) / 2 * 64));
    FT_Outline_Translate(&slot->outline, dx, FT_Pos(Baseline) * 64);
    FT_Bitmap target{};
    target.rows = CanvasHeight;
    target.width = CanvasWidth;
    target.pitch = CanvasWidth;
    target.buffer = canvas.pixels.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(face->glyph->library, &slot->outline, &target) == FT_Err_Ok;
}

#endif // QUILLARY_HAVE_FONTCONFIG

ScriptAppearance::Image imageOf(const Canvas &canvas)
{
    ScriptAppearance::Image image{};
    for (int cy = 0; cy < ScriptAppearance::ImageRows; ++cy) {
        for (int cx = 0; cx < ScriptAppearance::ImageColumns; ++cx) {
            int sum = 0;
            for (int y = cy * Cell; y < (cy + 1) * Cell; ++y) {
                for (int x = cx * Cell; x < (cx + 1) * Cell; ++x)
                    sum += canvas.at(x, y);
            }
            const int level = (sum + Cell * Cell * 17 / 2) / (Cell * Cell * 17); // 0..15
            const int cell = cy * ScriptAppearance::ImageColumns + cx;
            image[size_t(cell / 2)] |= quint8(std::min(level, 15) << ((cell % 2) * 4));
        }
    }
    return image;
}

// The first run of ink (coverage at least half) in a row from column `from` on: [start, end).
std::pair<int, int> firstRun(const Canvas &canvas, int row, int from = 0)
{
    int x = std::max(0, from);
    while (x < CanvasWidth && canvas.at(x, row) < 128)
        ++x;
    const int start = x;
    while (x < CanvasWidth && canvas.at(x, row) >= 128)
        ++x;
    return {start, x};
}

// The ink of the run that holds column x in row, with its soft edges, in pixels.
double runInkAround(const Canvas &canvas, int row, int x)
{
    if (x < 0 || x >= CanvasWidth || canvas.at(x, row) == 0)
        return 0;
    int left = x;
    while (left > 0 && canvas.at(left - 1, row) > 0)
        --left;
    int right = x;
    while (right + 1 < CanvasWidth && canvas.at(right + 1, row) > 0)
        ++right;
    return canvas.rowInk(row, left, right + 1);
}

// Of the left stem of a glyph standing on the baseline (l, i, n, H): the thickness at `at` of
// `height` (half way up unless said) and how much wider the foot and head are, in pixels.
// nullopt when no stem is found.
struct Stem
{
    double thickness = 0;
    double spread = 0;
};

std::optional<Stem> leftStem(const Canvas &canvas, double height, double at = 0.5)
{
    if (height < 4)
        return std::nullopt;
    const int mid = Canvas::rowAt(height * at);
    const auto [start, end] = firstRun(canvas, mid);
    if (start >= end)
        return std::nullopt;
    const double thickness = canvas.rowInk(mid, start - 1, end + 1);
    const int centre = (start + end) / 2;
    double foot = 0;
    for (double y : {0.5, 1.5, 2.5})
        foot = std::max(foot, runInkAround(canvas, Canvas::rowAt(y), centre));
    double head = 0;
    for (double y : {canvas.yMax - 0.5, canvas.yMax - 1.5, canvas.yMax - 2.5})
        head = std::max(head, runInkAround(canvas, Canvas::rowAt(y), centre));
    return Stem{thickness, std::max(foot, head) - thickness};
}

// The lean of a glyph's left stem in degrees: how far the stem's middle moves from a third of
// height up to two thirds.
std::optional<double> slantOf(const Canvas &canvas, double height)
{
    if (height < 6)
        return std::nullopt;
    const auto centreAt = [&canvas](double y) -> std::optional<double> {
        const auto [start, end] = firstRun(canvas, Canvas::rowAt(y));
        if (start >= end)
            return std::nullopt;
        return (start + end) / 2.0;
    };
    const std::optional<double> low = centreAt(height / 3);
    const std::optional<double> high = centreAt(height * 2 / 3);
    if (!low || !high)
        return std::nullopt;
    return std::atan2(*high - *low, height / 3) * 180 / M_PI;
}

// 1 - thin/thick of a round letter: its upright sides half way up against its top and bottom
// in the middle column.
std::optional<double> contrastOf(const Canvas &canvas)
{
    const double height = canvas.yMax - canvas.yMin;
    if (height < 6)
        return std::nullopt;
    const int row = Canvas::rowAt((canvas.yMax + canvas.yMin) / 2);
    const int column = std::clamp(int(canvas.columnOf((canvas.xMax + canvas.xMin) / 2)), 0,
                                  CanvasWidth - 1);
    const double sides = canvas.rowInk(row) / 2;
    const double caps = canvas.columnInk(column) / 2;
    const double thick = std::max(sides, caps);
    if (thick <= 0)
        return std::nullopt;
    return 1 - std::min(sides, caps) / thick;
}

// The opening of 'c': the longest empty stretch of the column at 90% of its ink width, as a
// share of its height.
std::optional<double> apertureOf(const Canvas &canvas)
{
    const double height = canvas.yMax - canvas.yMin;
    if (height < 6)
        return std::nullopt;
    const int column = std::clamp(
        int(canvas.columnOf(canvas.xMin + (canvas.xMax - canvas.xMin) * 0.9)), 0,
        CanvasWidth - 1);
    const int top = Canvas::rowAt(canvas.yMax - 0.5);
    const int bottom = Canvas::rowAt(canvas.yMin + 0.5);
    int longest = 0;
    int run = 0;
    for (int row = top; row <= bottom; ++row) {
        run = canvas.at(column, row) < 64 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest / height;
}

double median(QVarLengthArray<double, 8> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}


float toFloat(std::optional<double> value)
{
    return value ? float(*value) : NAN;
}

#ifdef QUILLARY_HAVE_FONTCONFIG

class Measurer
{
public:
    explicit Measurer(FT_Face face) : m_face(face) {}

    FT_UInt glyphOf(char16_t c) const { return FT_Get_Char_Index(m_face, FT_ULong(c)); }

    bool has(const ScriptSet &set) const
    {
        int mapped = 0;
        for (const char16_t *c = set.shapes; *c; ++c)
            mapped += glyphOf(*c) != 0;
        return mapped >= set.needed;
    }

    bool renderChar(char16_t c) { return render(m_face, glyphOf(c), m_canvas); }

    // The block of one script; shapeMask stays 0 when none of its shapes could be rendered.
    ScriptAppearance measure(const ScriptSet &set)
    {
        ScriptAppearance block;
        block.script = set.script;
        QVarLengthArray<double, 8> tops;
        // Scripts without letters to take stems and serifs from get their strokes from the
        // runs of ink across all their shapes.
        const bool strokesOnly = !lettersOf(set.script) && !isCjk(set.script);
        std::vector<int> rowRuns;
        std::vector<int> columnRuns;
        double ink = 0;
        const int shapes = std::min(length(set.shapes), ScriptAppearance::MaxShapes);
        for (int i = 0; i < shapes; ++i) {
            if (!renderChar(set.shapes[i]))
                continue;
            block.shapeMask |= 1u << i;
            block.images[size_t(i)] = imageOf(m_canvas);
            tops.append(m_canvas.yMax);
            if (strokesOnly)
                collectRuns(rowRuns, columnRuns);
            for (quint8 byte : block.images[size_t(i)])
                ink += (byte & 15) + (byte >> 4);
        }
        if (!block.shapeMask)
            return block;
        const int count = qPopulationCount(block.shapeMask);
        block.traits.ink = float(ink / (15.0 * count * ScriptAppearance::ImageColumns
                                        * ScriptAppearance::ImageRows));
        measureAdvances(set, block);
        if (const LetterRoles *roles = lettersOf(set.script))
            measureLetters(*roles, block);
        else if (isCjk(set.script))
            measureIdeographs(block);
        else
            measureStrokes(rowRuns, columnRuns, block);
        if (std::isnan(block.traits.xHeight))
            block.traits.xHeight = float(median(tops) / Em);
        return block;
    }

private:
    void measureAdvances(const ScriptSet &set, ScriptAppearance &block)
    {
        const int count = std::min(length(set.advanceChars), ScriptAppearance::MaxAdvances);
        double sum = 0;
        int found = 0;
        for (int i = 0; i < count; ++i) {
            const FT_UInt glyph = glyphOf(set.advanceChars[i]);
            FT_Fixed advance = 0;
            if (glyph == 0 || FT_Get_Advance(m_face, glyph, FT_LOAD_NO_HINTING, &advance) != 0)
                continue;
            const double em = double(advance) / 65536.0 / Em;
            if (!(em > 0 && em < 32))
                continue;
            block.advanceMask |= quint64(1) << i;
            block.advances[size_t(i)] = quint8(std::min(255L, std::lround(em * 200)));
            sum += em;
            ++found;
        }
        if (found)
            block.traits.width = float(sum / found);
    }

    void measureLetters(const LetterRoles &roles, ScriptAppearance &block)
    {
        GlyphTraits &t = block.traits;
        if (renderChar(roles.xHeight))
            t.xHeight = float(m_canvas.yMax / Em);
        if (renderChar(roles.capHeight))
            t.capHeight = float(m_canvas.yMax / Em);
        const double xHeight = std::isnan(t.xHeight) ? Em * 0.5 : t.xHeight * Em;
        QVarLengthArray<double, 8> spreads;
        // Stems: the ascender stem first (its head and foot), then the short one (foot only:
        // its dot or the arch of n sits above), then the capital's.
        if (renderChar(roles.stem)) {
            if (const std::optional<Stem> stem = leftStem(m_canvas, xHeight)) {
                t.stem = float(stem->thickness / Em);
                spreads.append(stem->spread);
            }
            t.slant = toFloat(slantOf(m_canvas, m_canvas.yMax));
        }
        if (roles.stem2 != roles.stem && renderChar(roles.stem2)) {
            if (const std::optional<Stem> stem = footOnly(xHeight)) {
                if (std::isnan(t.stem))
                    t.stem = float(stem->thickness / Em);
                spreads.append(stem->spread);
            }
        }
        if (roles.script == WritingScript::Latin && renderChar(u'n')) {
            if (const std::optional<Stem> stem = footOnly(xHeight))
                spreads.append(stem->spread);
        }
        if (renderChar(roles.capStem)) {
            // A third of the way up: half way the stem of H meets its bar.
            if (const std::optional<Stem> stem = leftStem(m_canvas, m_canvas.yMax, 1.0 / 3))
                spreads.append(stem->spread);
            if (std::isnan(t.slant))
                t.slant = toFloat(slantOf(m_canvas, m_canvas.yMax));
        }
        if (!spreads.isEmpty())
            t.serif = float(std::max(0.0, median(spreads) / Em / 0.05));
        if (renderChar(roles.round))
            t.contrast = toFloat(contrastOf(m_canvas));
        if (renderChar(roles.open))
            t.aperture = toFloat(apertureOf(m_canvas));
    }

    // The lengths of the runs of ink (coverage at least half) along the canvas's rows, which
    // cross upright strokes, and along its columns, which cross level ones.
    void collectRuns(std::vector<int> &rowRuns, std::vector<int> &columnRuns) const
    {
        for (int row = 0; row < CanvasHeight; ++row) {
            int run = 0;
            for (int x = 0; x <= CanvasWidth; ++x) {
                if (x < CanvasWidth && m_canvas.at(x, row) >= 128) {
                    ++run;
                } else if (run) {
                    rowRuns.push_back(run);
                    run = 0;
                }
            }
        }
        for (int x = 0; x < CanvasWidth; ++x) {
            int run = 0;
            for (int row = 0; row <= CanvasHeight; ++row) {
                if (row < CanvasHeight && m_canvas.at(x, row) >= 128) {
                    ++run;
                } else if (run) {
                    columnRuns.push_back(run);
                    run = 0;
                }
            }
        }
    }

    // The stem is the commonest thickness of the upright strokes (the lower quartile of the row
    // runs: curves and joins only lengthen runs), the contrast that against the level strokes'.
    static void measureStrokes(std::vector<int> &rowRuns, std::vector<int> &columnRuns,
                               ScriptAppearance &block)
    {
        if (rowRuns.size() < 8 || columnRuns.size() < 8)
            return;
        const auto quartile = [](std::vector<int> &runs) {
            std::nth_element(runs.begin(), runs.begin() + runs.size() / 4, runs.end());
            return double(runs[runs.size() / 4]);
        };
        const double upright = quartile(rowRuns);
        const double level = quartile(columnRuns);
        block.traits.stem = float(upright / Em);
        block.traits.contrast = float(1 - std::min(upright, level) / std::max(upright, level));
    }

    // leftStem's figures with the head left out.
    std::optional<Stem> footOnly(double xHeight)
    {
        const double top = m_canvas.yMax;
        m_canvas.yMax = -1000; // no head rows inside the canvas
        std::optional<Stem> stem = leftStem(m_canvas, xHeight);
        m_canvas.yMax = top;
        return stem;
    }

    // Ming and Song ideographs (and Myeongjo Hangul, Mincho kana) have thin horizontals with a
    // triangular mark at their right end, Hei, Gothic and Dotum ones even strokes with plain
    // ends: a horizontal stroke (一, else ㅡ) shows the end mark and its thickness, an upright
    // (the top of 十's, else ㅣ) the stem; the two give the contrast.
    void measureIdeographs(ScriptAppearance &block)
    {
        GlyphTraits &t = block.traits;
        double upright = 0;
        if (renderChar(u'十') && m_canvas.yMax - m_canvas.yMin > 10)
            upright = m_canvas.rowInk(
                Canvas::rowAt(m_canvas.yMin + (m_canvas.yMax - m_canvas.yMin) * 0.88));
        else if (renderChar(u'\u3163') && m_canvas.yMax - m_canvas.yMin > 10)
            upright = m_canvas.rowInk(Canvas::rowAt((m_canvas.yMax + m_canvas.yMin) / 2));
        double across = 0;
        double endMark = NAN;
        if ((renderChar(u'一') || renderChar(u'\u3161')) && m_canvas.xMax - m_canvas.xMin > 10) {
            const double width = m_canvas.xMax - m_canvas.xMin;
            const auto inkAt = [this, width](double share) {
                const int column = std::clamp(
                    int(m_canvas.columnOf(m_canvas.xMin + width * share)), 0, CanvasWidth - 1);
                return m_canvas.columnInk(column);
            };
            across = inkAt(0.5);
            double end = 0;
            for (double share = 0.7; share < 0.99; share += 0.04)
                end = std::max(end, inkAt(share));
            if (across > 0)
                endMark = end / across;
        }
        if (upright > 0)
            t.stem = float(upright / Em);
        if (upright > 0 && across > 0)
            t.contrast = float(1 - std::min(upright, across) / std::max(upright, across));
        if (!std::isnan(endMark) || !std::isnan(t.contrast)) {
            const double byMark = std::isnan(endMark) ? 0 : (endMark - 1.2) / 0.8;
            const double byContrast = std::isnan(t.contrast) ? 0 : (t.contrast - 0.3) / 0.3;
            t.serif = float(std::clamp(std::max(byMark, byContrast), 0.0, 2.5));
        }
    }

    FT_Face m_face;
    Canvas m_canvas;
};

// The ideographic script a face is mainly made for: Hangul for a face whose only East Asian code
// page is a Korean one, otherwise ideographs before kana before Hangul.
std::optional<WritingScript> eastAsianScript(FT_Face face, const QList<WritingScript> &present)
{
    const auto has = [&present](WritingScript s) { return present.contains(s); };
    if (has(WritingScript::Hangul)) {
        const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF) {
            const FT_ULong pages = os2->ulCodePageRange1;
            const bool korean = pages & ((1ul << 19) | (1ul << 21));
            const bool others = pages & ((1ul << 17) | (1ul << 18) | (1ul << 20));
            if (korean && !others)
                return WritingScript::Hangul;
        }
    }
    for (WritingScript s : {WritingScript::Han, WritingScript::Kana, WritingScript::Hangul}) {
        if (has(s))
            return s;
    }
    return std::nullopt;
}

// The Unicode blocks of each alphabetic script, for counting how many characters a face has of
// it: a face made for Arabic or Ethiopic often carries a basic Latin alphabet (copied from a free
// Helvetica or Courier), while a face made for Latin that reaches other scripts has far more of
// Latin's accented letters than of theirs.
struct ScriptRange
{
    char32_t first;
    char32_t last;
    WritingScript script;
};

constexpr ScriptRange ScriptRanges[] = {
    {0x0041, 0x024F, WritingScript::Latin},       {0x0370, 0x03FF, WritingScript::Greek},
    {0x0400, 0x052F, WritingScript::Cyrillic},    {0x0530, 0x058F, WritingScript::Armenian},
    {0x0590, 0x05FF, WritingScript::Hebrew},      {0x0600, 0x08FF, WritingScript::Arabic},
    {0x0900, 0x097F, WritingScript::Devanagari},  {0x0980, 0x09FF, WritingScript::Bengali},
    {0x0A00, 0x0A7F, WritingScript::Gurmukhi},    {0x0A80, 0x0AFF, WritingScript::Gujarati},
    {0x0B80, 0x0BFF, WritingScript::Tamil},       {0x0C00, 0x0C7F, WritingScript::Telugu},
    {0x0C80, 0x0CFF, WritingScript::Kannada},     {0x0D00, 0x0D7F, WritingScript::Malayalam},
    {0x0D80, 0x0DFF, WritingScript::Sinhala},     {0x0E00, 0x0E7F, WritingScript::Thai},
    {0x0E80, 0x0EFF, WritingScript::Lao},         {0x0F00, 0x0FFF, WritingScript::Tibetan},
    {0x1000, 0x109F, WritingScript::Myanmar},     {0x10A0, 0x10FF, WritingScript::Georgian},
    {0x1200, 0x139F, WritingScript::Ethiopic},    {0x13A0, 0x13FF, WritingScript::Cherokee},
    {0x1400, 0x167F, WritingScript::CanadianSyllabics},
    {0x1780, 0x17FF, WritingScript::Khmer},       {0x1E00, 0x1EFF, WritingScript::Latin},
    {0x1F00, 0x1FFF, WritingScript::Greek},       {0xFB1D, 0xFB4F, WritingScript::Hebrew},
    {0xFB50, 0xFDFF, WritingScript::Arabic},      {0xFE70, 0xFEFF, WritingScript::Arabic},
};

// The two present scripts the face has most characters of, most first. Walks the character map
// up to the ideographs and over the presentation forms only, so a large East Asian face costs
// no more than a Latin one.
QList<WritingScript> byCharacterCount(FT_Face face, const QList<WritingScript> &present)
{
    std::array<int, LastScript + 1> counts{};
    FT_UInt glyph = 0;
    FT_ULong c = FT_Get_First_Char(face, &glyph);
    size_t range = 0;
    while (glyph != 0 && range < std::size(ScriptRanges)) {
        if (c > ScriptRanges[range].last) {
            ++range;
            continue;
        }
        if (c >= ScriptRanges[range].first) {
            ++counts[size_t(ScriptRanges[range].script)];
            c = FT_Get_Next_Char(face, c, &glyph);
        } else {
            c = FT_Get_Next_Char(face, ScriptRanges[range].first - 1, &glyph);
        }
    }
    QList<WritingScript> order;
    QList<WritingScript> others; // beyond the European alphabets
    for (WritingScript s : present) {
        if (isCjk(s))
            continue;
        order.append(s);
        if (s != WritingScript::Latin && s != WritingScript::Greek && s != WritingScript::Cyrillic)
            others.append(s);
    }
    // Latin brings hundreds of accented letters, where a whole Arabic, Thai or Devanagari
    // repertoire is one or two hundred characters: a face made for one of those carries a full
    // Latin beside it, while a Latin face that reaches another script has many times its count.
    if (others.size() == 1 && present.contains(WritingScript::Latin)
        && counts[size_t(others.constFirst())] * 5 >= counts[size_t(WritingScript::Latin)]) {
        return {others.constFirst(), WritingScript::Latin};
    }
    std::stable_sort(order.begin(), order.end(), [&counts](WritingScript a, WritingScript b) {
        return counts[size_t(a)] > counts[size_t(b)];
    });
    return order.mid(0, 2);
}

// The characters the face maps from first to last.
int charactersIn(FT_Face face, FT_ULong first, FT_ULong last)
{
    int count = 0;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_Next_Char(face, first - 1, &glyph); glyph != 0 && c <= last;
         c = FT_Get_Next_Char(face, c, &glyph))
        ++count;
    return count;
}

// A maths face: it has a MATH table and more mathematical letters (the styled alphabets of
// U+1D400 on) than Latin ones. Text faces with a MATH table of their own have a few of those.
bool isMathsFace(FT_Face face)
{
    FT_ULong length = 0;
    if (!FT_IS_SFNT(face)
        || FT_Load_Sfnt_Table(face, FT_MAKE_TAG('M', 'A', 'T', 'H'), 0, nullptr, &length)
               != FT_Err_Ok
        || length == 0)
        return false;
    const int latin = charactersIn(face, 0x41, 0x24F) + charactersIn(face, 0x1E00, 0x1EFF);
    return charactersIn(face, 0x1D400, 0x1D7FF) > latin;
}

DeclaredClass declaredClass(FT_Face face)
{
    DeclaredClass declared;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
        declared.familyClass = os2->sFamilyClass;
        declared.panoseFamily = os2->panose[0];
    }
    return declared;
}

#endif // QUILLARY_HAVE_FONTCONFIG

// Whether the letters of a block all advance alike (within 1/200 em), allowing one in twenty to
// differ; needs twenty letters.
bool advancesAlike(const ScriptAppearance &block)
{
    QVarLengthArray<int, 64> advances;
    for (int i = 0; i < ScriptAppearance::MaxAdvances; ++i) {
        if (block.advanceMask & (quint64(1) << i))
            advances.append(block.advances[size_t(i)]);
    }
    if (advances.size() < 20)
        return false;
    std::sort(advances.begin(), advances.end());
    const int common = advances[advances.size() / 2];
    int differing = 0;
    for (int a : advances)
        differing += std::abs(a - common) > 1;
    return differing * 20 <= advances.size();
}

} // namespace

namespace {

constexpr quint8 BytesVersion = 2;
constexpr int TraitBytes = 9;

struct TraitScale
{
    float GlyphTraits::*field;
    float scale;
    float offset; // added before scaling, for figures that may be negative
};

constexpr TraitScale TraitScales[TraitBytes] = {
    {&GlyphTraits::xHeight, 200, 0},   {&GlyphTraits::capHeight, 200, 0},
    {&GlyphTraits::stem, 1000, 0},     {&GlyphTraits::contrast, 250, 0},
    {&GlyphTraits::serif, 100, 0},     {&GlyphTraits::width, 200, 0},
    {&GlyphTraits::slant, 4, 31.75f},  {&GlyphTraits::aperture, 250, 0},
    {&GlyphTraits::ink, 250, 0},
};

quint8 encodeTrait(float value, const TraitScale &scale)
{
    if (std::isnan(value))
        return 255;
    return quint8(std::clamp(std::lround((value + scale.offset) * scale.scale), 0L, 254L));
}

float decodeTrait(quint8 byte, const TraitScale &scale)
{
    return byte == 255 ? NAN : byte / scale.scale - scale.offset;
}

} // namespace

// Serifs: a Latin-like stem whose foot or head is wider than the stem by about a tenth of its
// height and more; the score in GlyphTraits::serif is that widening in twentieths of an em.
constexpr double SerifScore = 0.6;
// For ideographs the score combines the end marks and the contrast (measureIdeographs).
constexpr double IdeographSerifScore = 0.5;

FontCategory appearanceCategory(const Appearance &appearance, const DeclaredClass &declared,
                                const QString &familyName)
{
    const ScriptAppearance *main =
        appearance.blocks.isEmpty() ? nullptr : &appearance.blocks.constFirst();
    // A script without stems and serifs to measure (Arabic, Thai, the Indic scripts) leaves the
    // serifs and the pitch to its Latin companion, when it has one.
    if (main && !lettersOf(main->script) && !isCjk(main->script) && appearance.blocks.size() > 1
        && lettersOf(appearance.blocks.at(1).script))
        main = &appearance.blocks.at(1);
    if (main && lettersOf(main->script) && advancesAlike(*main))
        return FontCategory::Monospace;
    // East Asian faces: the ideographs decide, and their class fields (which describe the Latin
    // if anything) are not read. Their Latin is often half-width, all alike: that makes a Gothic
    // face a monospace one, while a Mincho face with such Latin stays a serif one.
    if (main && isCjk(main->script)) {
        const float serif = main->traits.serif;
        if (!std::isnan(serif) && serif >= IdeographSerifScore)
            return FontCategory::Serif;
        const ScriptAppearance *latin = appearance.block(WritingScript::Latin);
        return latin && advancesAlike(*latin) ? FontCategory::Monospace : FontCategory::SansSerif;
    }
    if (declared.filledIn()) {
        const int familyClass = declared.familyClass >> 8;
        if (familyClass == 10 || declared.panoseFamily == 3)
            return FontCategory::Handwriting;
        if (familyClass == 9 || familyClass == 12 || declared.panoseFamily == 4
            || declared.panoseFamily == 5)
            return FontCategory::Decorative;
    } else {
        const QString name = familyName.toLower();
        const auto has = [&name](const char *word) { return name.contains(QLatin1String(word)); };
        if (has("hand") || has("script"))
            return FontCategory::Handwriting;
        if (has("display") || has("decorative"))
            return FontCategory::Decorative;
    }
    if (main && !std::isnan(main->traits.serif) && main->traits.serif >= SerifScore)
        return FontCategory::Serif;
    return FontCategory::SansSerif;
}

Appearance measureAppearance(const QString &path, int index)
{
    Appearance appearance;
#ifdef QUILLARY_HAVE_FONTCONFIG
    FT_Library library = threadLibrary();
    if (!library || index < 0)
        return appearance;
    const OpenFace open(library, path, index);
    FT_Face face = open.face();
    if (!face)
        return appearance;
    const DeclaredClass declared = declaredClass(face);
    const QString familyName = face->family_name ? QString::fromUtf8(face->family_name)
                                                 : QString();
    QList<WritingScript> present;
    if (face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE) {
        const Measurer probe(face);
        for (const ScriptSet &set : ScriptSets) {
            if (probe.has(set))
                present.append(set.script);
        }
    }
    if (present.isEmpty()) {
        appearance.state = Appearance::State::NoLetters;
        appearance.category = appearanceCategory(appearance, declared, familyName);
        return appearance;
    }
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, Em, Em) != FT_Err_Ok)
        return appearance;

    QList<WritingScript> chosen;
    if (const std::optional<WritingScript> eastAsian = eastAsianScript(face, present)) {
        chosen.append(*eastAsian);
        if (present.contains(WritingScript::Latin))
            chosen.append(WritingScript::Latin);
    } else {
        chosen = byCharacterCount(face, present);
    }
    Measurer measurer(face);
    for (WritingScript s : std::as_const(chosen)) {
        ScriptAppearance block = measurer.measure(*scriptSet(s));
        if (block.shapeMask)
            appearance.blocks.append(block);
    }
    if (appearance.blocks.isEmpty())
        return appearance; // letters without outlines
    appearance.state = Appearance::State::Measured;
    // The traits as the bytes keep them, so that a descriptor read back from a cache ranks
    // exactly as the one measured.
    for (ScriptAppearance &block : appearance.blocks) {
        for (const TraitScale &scale : TraitScales)
            block.traits.*scale.field = decodeTrait(encodeTrait(block.traits.*scale.field, scale), scale);
    }
    appearance.maths = isMathsFace(face);
    const ScriptAppearance *main = &appearance.blocks.constFirst();
    if (!lettersOf(main->script) && appearance.blocks.size() > 1)
        main = &appearance.blocks.at(1);
    appearance.fixedPitch = lettersOf(main->script) && advancesAlike(*main);
    appearance.category = appearanceCategory(appearance, declared, familyName);
#else
    Q_UNUSED(path);
    Q_UNUSED(index);
#endif
    return appearance;
}

// --- bytes ------------------------------------------------------------------------------------
//
// "QA", the version, the state, the category, flags (1: fixed pitch, 2: maths), the number of blocks; per
// block its script, shape mask (2 bytes), advance mask (8 bytes), the traits (9 bytes, 255 for
// none), one image per shape in the mask and one advance per character in the mask; then a
// CRC-16 of everything before it.

namespace {

class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool take(int count, const char **data)
    {
        if (count < 0 || m_bytes.size() - m_at < count)
            return false;
        *data = m_bytes.data() + m_at;
        m_at += count;
        return true;
    }
    bool byte(quint8 *value)
    {
        const char *data = nullptr;
        if (!take(1, &data))
            return false;
        *value = quint8(*data);
        return true;
    }
    template<typename T>
    bool little(T *value)
    {
        const char *data = nullptr;
        if (!take(int(sizeof(T)), &data))
            return false;
        *value = qFromLittleEndian<T>(data);
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

bool readBlock(Reader &reader, ScriptAppearance &block)
{
    quint8 script = 0;
    quint16 shapeMask = 0;
    if (!reader.byte(&script) || script == 0 || script > LastScript
        || !reader.little(&shapeMask) || !reader.little(&block.advanceMask))
        return false;
    const ScriptSet *set = scriptSet(WritingScript(script));
    if (!set)
        return false;
    block.script = set->script;
    block.shapeMask = shapeMask;
    const int shapes = std::min(length(set->shapes), ScriptAppearance::MaxShapes);
    const int advances = std::min(length(set->advanceChars), ScriptAppearance::MaxAdvances);
    if (shapeMask == 0 || (shapeMask >> shapes) != 0
        || (advances < 64 && (block.advanceMask >> advances) != 0))
        return false;
    for (const TraitScale &scale : TraitScales) {
        quint8 byte = 0;
        if (!reader.byte(&byte))
            return false;
        block.traits.*scale.field = decodeTrait(byte, scale);
    }
    for (int i = 0; i < shapes; ++i) {
        if (!(shapeMask & (1u << i)))
            continue;
        const char *data = nullptr;
        if (!reader.take(ScriptAppearance::ImageBytes, &data))
            return false;
        std::copy(data, data + ScriptAppearance::ImageBytes, block.images[size_t(i)].begin());
    }
    for (int i = 0; i < advances; ++i) {
        if ((block.advanceMask & (quint64(1) << i)) && !reader.byte(&block.advances[size_t(i)]))
            return false;
    }
    return true;
}

} // namespace

QByteArray appearanceToBytes(const Appearance &appearance)
{
    QByteArray bytes;
    bytes.reserve(16 + appearance.blocks.size() * 800);
    bytes.append("QA", 2);
    bytes.append(char(BytesVersion));
    bytes.append(char(appearance.state));
    bytes.append(char(appearance.category));
    bytes.append(char((appearance.fixedPitch ? 1 : 0) | (appearance.maths ? 2 : 0)));
    bytes.append(char(appearance.blocks.size()));
    for (const ScriptAppearance &block : appearance.blocks) {
        bytes.append(char(block.script));
        char little[8];
        qToLittleEndian<quint16>(quint16(block.shapeMask), little);
        bytes.append(little, 2);
        qToLittleEndian<quint64>(block.advanceMask, little);
        bytes.append(little, 8);
        for (const TraitScale &scale : TraitScales)
            bytes.append(char(encodeTrait(block.traits.*scale.field, scale)));
        for (int i = 0; i < ScriptAppearance::MaxShapes; ++i) {
            if (block.shapeMask & (1u << i))
                bytes.append(reinterpret_cast<const char *>(block.images[size_t(i)].data()),
                             ScriptAppearance::ImageBytes);
        }
        for (int i = 0; i < ScriptAppearance::MaxAdvances; ++i) {
            if (block.advanceMask & (quint64(1) << i))
                bytes.append(char(block.advances[size_t(i)]));
        }
    }
    char crc[2];
    qToLittleEndian<quint16>(qChecksum(bytes), crc);
    bytes.append(crc, 2);
    return bytes;
}

std::optional<Appearance> appearanceFromBytes(const QByteArray &bytes)
{
    if (bytes.size() < 9 || !bytes.startsWith("QA") || quint8(bytes.at(2)) != BytesVersion)
        return std::nullopt;
    const QByteArrayView body(bytes.constData(), bytes.size() - 2);
    if (qFromLittleEndian<quint16>(bytes.constData() + body.size()) != qChecksum(body))
        return std::nullopt;
    Reader reader(body.sliced(3));
    quint8 state = 0, category = 0, flags = 0, count = 0;
    if (!reader.byte(&state) || !reader.byte(&category) || !reader.byte(&flags)
        || !reader.byte(&count))
        return std::nullopt;
    if (state > quint8(Appearance::State::Unreadable)
        || category > quint8(FontCategory::SansSerif) || flags > 3 || count > 2
        || (state == quint8(Appearance::State::Measured)) != (count > 0))
        return std::nullopt;
    Appearance appearance;
    appearance.state = Appearance::State(state);
    appearance.category = FontCategory(category);
    appearance.fixedPitch = flags & 1;
    appearance.maths = flags & 2;
    for (int i = 0; i < count; ++i) {
        ScriptAppearance block;
        if (!readBlock(reader, block) || appearance.hasScript(block.script))
            return std::nullopt;
        appearance.blocks.append(block);
    }
    if (!reader.atEnd())
        return std::nullopt;
    return appearance;
}

// --- distance ---------------------------------------------------------------------------------
//
// The distance is a weighted mean of figures, each the difference of two faces divided by its
// step (the difference a reader just notices side by side) and counted at most MaxSteps, so one
// odd figure cannot outweigh the rest. Figures that either face lacks are left out.
//
//   figure     what                                            step         weight
//   shapes     mean cell difference of the glyph images        0.01          5
//              (both faces' glyphs of the set; 0..1 per cell)
//              Metric-compatible revivals of one design differ by a few hundredths; other
//              designs by tenths. This carries the serif, stroke and proportion differences the
//              figures below name one by one.
//   advances   mean advance difference over the advance set     0.006 em     4
//              Revivals made to one design's metrics match to the unit: the strongest sign of
//              one design, and unrelated faces rarely agree on fifty advances.
//   x-height   x-height                                        0.015 em     2
//   cap height cap height                                      0.02 em      1
//   stem       stem thickness                                  0.008 em     2
//   contrast   1 - thin/thick                                  0.15         1
//   serifs     serif score                                     0.5          2
//   slant      lean                                            3 degrees    2
//   width      mean advance                                    0.03 em      1
//   aperture   opening of 'c'                                  0.1          0.5
//   ink        darkness of the images                          0.02         1
//
// Faces that share a second script get the mean of both scripts' figures. Faces compared on a
// later script than the first of either (the Latin of a Chinese face, the Cyrillic of a Latin
// one) get ScriptPlaceSteps added per place, except the Latin companion of a face made for a
// script beyond the European alphabets (a Thai or Arabic face's Latin), which adds
// CompanionSteps; a maths face compared with a text face adds ScriptPlaceSteps once more.

namespace {

constexpr double MaxSteps = 6;
constexpr double ScriptPlaceSteps = 2;
constexpr double CompanionSteps = 0.5;

struct ComparedBlocks
{
    const ScriptAppearance *query = nullptr;
    const ScriptAppearance *other = nullptr;
    double placeSteps = 0; // what comparing on these blocks rather than the first adds
};

// Whether a face is made for a script beyond the European alphabets and carries a Latin beside
// it as its second block: that Latin is the customary companion of its letters.
bool hasLatinCompanion(const Appearance &face)
{
    if (face.blocks.size() < 2 || face.blocks.at(1).script != WritingScript::Latin)
        return false;
    const WritingScript main = face.blocks.at(0).script;
    return !isCjk(main) && main != WritingScript::Greek && main != WritingScript::Cyrillic;
}

// What comparing on a face's block at place adds: nothing for the first; for the Latin
// companion of a face made for another script CompanionSteps (its Latin is its own and is what
// it sets Latin text in, but the face is not first of all a Latin one); otherwise
// ScriptPlaceSteps per place.
double placeSteps(const Appearance &face, int place)
{
    if (place == 0)
        return 0;
    if (place == 1 && hasLatinCompanion(face))
        return CompanionSteps;
    return place * ScriptPlaceSteps;
}

ComparedBlocks compared(const Appearance &query, const Appearance &other)
{
    if (query.state != Appearance::State::Measured || other.state != Appearance::State::Measured)
        return {};
    for (int i = 0; i < query.blocks.size(); ++i) {
        for (int j = 0; j < other.blocks.size(); ++j) {
            if (query.blocks.at(i).script == other.blocks.at(j).script)
                return {&query.blocks.at(i), &other.blocks.at(j),
                        placeSteps(query, i) + placeSteps(other, j)};
        }
    }
    return {};
}

int imageDifference(const ScriptAppearance::Image &a, const ScriptAppearance::Image &b)
{
    int sum = 0;
    for (int i = 0; i < ScriptAppearance::ImageBytes; ++i) {
        const int x = a[size_t(i)];
        const int y = b[size_t(i)];
        sum += std::abs((x & 15) - (y & 15)) + std::abs((x >> 4) - (y >> 4));
    }
    return sum;
}

#ifdef __SSE2__
// The same over whole runs of images at once, sixteen bytes a step: the ranking compares every
// family, and this is most of its cost.
int imagesDifference(const quint8 *a, const quint8 *b, int bytes)
{
    const __m128i low = _mm_set1_epi8(0x0F);
    __m128i sums = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(x, low), _mm_and_si128(y, low)));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(_mm_srli_epi16(x, 4), low),
                                                _mm_and_si128(_mm_srli_epi16(y, 4), low)));
    }
    int sum = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    for (; i < bytes; ++i) {
        sum += std::abs((a[i] & 15) - (b[i] & 15)) + std::abs((a[i] >> 4) - (b[i] >> 4));
    }
    return sum;
}
#endif

std::optional<double> shapeDifference(const ScriptAppearance &a, const ScriptAppearance &b)
{
    const quint32 both = a.shapeMask & b.shapeMask;
    if (!both)
        return std::nullopt;
    int sum = 0;
#ifdef __SSE2__
    // Nearly always both faces have the same shapes: one pass over the images side by side (the
    // images of shapes neither has are blank in both).
    static_assert(sizeof(ScriptAppearance::images)
                      == ScriptAppearance::MaxShapes * ScriptAppearance::ImageBytes,
                  "images lie side by side");
    if (a.shapeMask == b.shapeMask) {
        const int last = 32 - qCountLeadingZeroBits(both);
        sum = imagesDifference(a.images.front().data(), b.images.front().data(),
                               last * ScriptAppearance::ImageBytes);
    } else
#endif
    for (int i = 0; i < ScriptAppearance::MaxShapes; ++i) {
        if (both & (1u << i))
            sum += imageDifference(a.images[size_t(i)], b.images[size_t(i)]);
    }
    return double(sum)
           / (15.0 * ScriptAppearance::ImageColumns * ScriptAppearance::ImageRows
              * qPopulationCount(both));
}

std::optional<double> advanceDifference(const ScriptAppearance &a, const ScriptAppearance &b)
{
    const quint64 both = a.advanceMask & b.advanceMask;
    if (!both)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < ScriptAppearance::MaxAdvances; ++i) {
        if (both & (quint64(1) << i))
            sum += std::abs(int(a.advances[size_t(i)]) - int(b.advances[size_t(i)]));
    }
    return sum / 200.0 / qPopulationCount(both);
}

struct Mean
{
    double sum = 0;
    double weights = 0;
    void add(double difference, double step, double weight)
    {
        if (std::isnan(difference))
            return;
        sum += std::min(std::abs(difference) / step, MaxSteps) * weight;
        weights += weight;
    }
    void add(std::optional<double> difference, double step, double weight)
    {
        if (difference)
            add(*difference, step, weight);
    }
};

double steps(float a, float b, double step)
{
    return std::isnan(a) || std::isnan(b) ? NAN : std::min(std::abs(double(a) - b) / step, MaxSteps);
}

// The weighted mean of one script's figures.
double blockDistance(const ScriptAppearance &a, const ScriptAppearance &b)
{
    const GlyphTraits &s = a.traits;
    const GlyphTraits &t = b.traits;
    Mean mean;
    mean.add(shapeDifference(a, b), 0.01, 5);
    mean.add(advanceDifference(a, b), 0.006, 4);
    mean.add(double(s.xHeight) - t.xHeight, 0.015, 2);
    mean.add(double(s.capHeight) - t.capHeight, 0.02, 1);
    mean.add(double(s.stem) - t.stem, 0.008, 2);
    mean.add(double(s.contrast) - t.contrast, 0.15, 1);
    mean.add(double(s.serif) - t.serif, 0.5, 2);
    mean.add(double(s.slant) - t.slant, 3, 2);
    mean.add(double(s.width) - t.width, 0.03, 1);
    mean.add(double(s.aperture) - t.aperture, 0.1, 0.5);
    mean.add(double(s.ink) - t.ink, 0.02, 1);
    return mean.weights > 0 ? mean.sum / mean.weights : 0;
}

} // namespace

double appearanceDistance(const Appearance &query, const Appearance &other)
{
    const ComparedBlocks pair = compared(query, other);
    if (!pair.query)
        return std::numeric_limits<double>::infinity();
    double distance = blockDistance(*pair.query, *pair.other);
    // Faces that both carry a second script are compared on it too, half and half: two Thai
    // faces differ also in the Latin they carry, which shows serifs and pitch the Thai letters
    // do not.
    for (const ScriptAppearance &a : query.blocks) {
        if (&a == pair.query)
            continue;
        if (const ScriptAppearance *b = other.block(a.script); b && b != pair.other) {
            distance = (distance + blockDistance(a, *b)) / 2;
            break;
        }
    }
    return distance + pair.placeSteps + (query.maths != other.maths ? ScriptPlaceSteps : 0);
}

WritingScript comparedScript(const Appearance &query, const Appearance &other)
{
    const ComparedBlocks pair = compared(query, other);
    return pair.query ? pair.query->script : WritingScript::Unknown;
}

TraitSteps traitSteps(const Appearance &query, const Appearance &other)
{
    TraitSteps result;
    const ComparedBlocks pair = compared(query, other);
    if (!pair.query)
        return result;
    const GlyphTraits &s = pair.query->traits;
    const GlyphTraits &t = pair.other->traits;
    result.stem = steps(s.stem, t.stem, 0.008);
    result.width = steps(s.width, t.width, 0.03);
    result.xHeight = steps(s.xHeight, t.xHeight, 0.015);
    result.contrast = steps(s.contrast, t.contrast, 0.15);
    result.slant = steps(s.slant, t.slant, 3);
    return result;
}

} // namespace quillary
