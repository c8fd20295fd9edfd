#!/usr/bin/python3
"""Generate the fonts that Quillary's tests and benchmarks run against.

    make_fonts.py --out DIR             fixture set for the tests
    make_fonts.py --bench N --out DIR   N generated families for benchmarks
    make_fonts.py --bench N --kind scripts --out DIR
                                        the same, with names in six scripts besides Latin

No test may depend on the fonts of the machine it runs on, so every font a test
sees comes from here: DIR/system is the only folder of a private fontconfig
configuration (DIR/fonts.conf), DIR/install holds files that tests install
through the application, DIR/bad holds files that must be refused, and
DIR/fixtures.json describes all of them so tests can look names and metrics up
instead of repeating them.

Reruns give the same font bytes (fixed head timestamps, seeded randomness); the
whole folder is built beside DIR and swapped in, so a reader never sees a half
written set. Run it with Debian's /usr/bin/python3, which has fontTools.
"""

import argparse
import calendar
import hashlib
import io
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib
from dataclasses import dataclass, field
from xml.sax.saxutils import escape

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose

UNITS_PER_EM = 1000
# head.created/modified count seconds since 1904; a fixed date keeps reruns byte-identical.
FIXED_TIMESTAMP = calendar.timegm((2024, 1, 1, 0, 0, 0)) + 2082844800
VENDOR_ID = "QFXT"  # one vendor everywhere, so no family is split by foundry
MANIFEST_FORMAT = 1

FS_ITALIC = 1 << 0
FS_BOLD = 1 << 5
FS_REGULAR = 1 << 6
FS_USE_TYPO_METRICS = 1 << 7
MAC_BOLD = 1 << 0
MAC_ITALIC = 1 << 1
ITALIC_ANGLE = -12.0
ITALIC_SKEW = 0.2126  # tan(12 degrees): the outlines lean as much as italicAngle says

LATIN = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
BENCH_CHARS = list(range(0x20, 0x7F))  # printable ASCII, as any real text font has
# The one benchmark family per set that can write the Chinese interface, as a Chinese desktop
# has: whole blocks map onto one shared glyph each, so the file stays small.
# fontconfig counts a font as Chinese (zh-cn) only when it covers all of GB 2312, Greek,
# Cyrillic, kana and box drawing included.
BENCH_CJK_SHARED = [
    (0x4E00, range(0x4E00, 0xA000)),  # CJK unified ideographs
    (0x3001, list(range(0x3000, 0x3130)) + list(range(0x3200, 0x3300))
     + list(range(0xFF01, 0xFF5F)) + list(range(0xFFE0, 0xFFE7))),  # CJK symbols, kana, full width
    (0x2022, list(range(0xA0, 0x250)) + list(range(0x2B0, 0x300)) + list(range(0x370, 0x530))
     + list(range(0x2010, 0x2028)) + list(range(0x2030, 0x205F))
     + list(range(0x2100, 0x2700))),  # Latin, Greek, Cyrillic, punctuation, symbols
]
SYMBOLS = [0x20, 0xA9, 0xAE, 0xB0, 0xB1, 0xD7, 0xF7] + list(range(0x2600, 0x2606))
CJK_SAMPLE = "中文预览字体效果测试"
CJK = sorted(set(ord(c) for c in CJK_SAMPLE) | set(range(0x4E00, 0x4E21)))


@dataclass
class Face:
    family: str
    ps_family: str  # ASCII stem for PostScript names and file names
    ascent: int
    descent: int  # positive: distance below the baseline
    style: str = "Regular"  # Regular, Bold or Italic
    chars: list = field(default_factory=lambda: list(LATIN))
    fixed_pitch: bool = False
    cjk_latin: bool = False  # Latin at about half the width of the ideographs
    family_zh_cn: str = ""  # extra Windows zh-CN (0x0804) family record
    cff: bool = False
    unique_suffix: str = ""  # tells apart two files of the same face
    vendor: str = VENDOR_ID  # OS/2 vendor, which fontconfig reports as the foundry
    # PANOSE family kind: 2 Latin text, 3 hand written, 4 decorative; 0 leaves the face's class
    # unsaid, so that only its name can tell it
    panose_family: int = 2

    @property
    def bold(self):
        return self.style == "Bold"

    @property
    def italic(self):
        return self.style == "Italic"

    @property
    def weight(self):
        return 700 if self.bold else 400

    @property
    def ps_name(self):
        return "%s-%s" % (self.ps_family, self.style)


def regular(family, stem, ascent=600, descent=400, **kw):
    return Face(family, stem, ascent, descent, **kw)


# File name, face. Each file in system/ is one family, one style.
SYSTEM_FONTS = [
    ("FixtureMono.ttf", regular("Fixture Mono", "FixtureMono", 800, 200, fixed_pitch=True)),
    ("FixtureSans.ttf", regular("Fixture Sans", "FixtureSans", 600, 400)),
    ("FixtureTall.ttf", regular("Fixture Tall", "FixtureTall", 900, 100)),
    ("FixtureEven.ttf", regular("Fixture Even", "FixtureEven", 875, 375)),
    ("FixtureEvenMid.ttf", regular("Fixture Even Mid", "FixtureEvenMid", 700, 300)),
    ("FixtureSansSerif.ttf", regular("Fixture Sans Serif", "FixtureSansSerif")),
    ("FixtureSerifCaps.ttf", regular("Fixture SERIF Caps", "FixtureSERIFCaps")),
    ("FixtureScript.ttf", regular("Fixture Script", "FixtureScript", panose_family=0)),
    ("FixtureHandwritingDisplay.ttf",
     regular("Fixture Handwriting Display", "FixtureHandwritingDisplay", panose_family=3)),
    ("FixtureDisplay.ttf", regular("Fixture Display", "FixtureDisplay", panose_family=4)),
    ("FixtureDecorative.ttf", regular("Fixture Decorative", "FixtureDecorative", panose_family=0)),
    ("FixtureBoldOnly.ttf", regular("Fixture Bold Only", "FixtureBoldOnly", style="Bold")),
    ("FixtureItalicOnly.ttf", regular("Fixture Italic Only", "FixtureItalicOnly", style="Italic")),
    ("FixtureLatin.ttf", regular("Fixture Latin", "FixtureLatin")),
    ("FixtureSymbols.ttf", regular("Fixture Symbols", "FixtureSymbols", chars=list(SYMBOLS))),
    ("FixtureCJK.ttf", regular("Fixture CJK", "FixtureCJK", 880, 120,
                               chars=LATIN + CJK, cjk_latin=True)),
    ("FixtureHidden.ttf", regular(".Fixture Hidden", "FixtureHidden")),
    ("FixtureAt.ttf", regular("@Fixture At", "FixtureAt")),
    ("ZetaFixture.ttf", regular("Zeta Fixture", "ZetaFixture")),
    ("AlphaFixtureLower.ttf", regular("alpha fixture", "alphafixture")),
    ("FixtureCJKName.ttf", regular("测试字体", "FixtureCJKName", family_zh_cn="测试字体")),
    ("FixtureDotInside.ttf", regular("Fixture Dot.Inside", "FixtureDotInside")),
]

INSTALL_FONTS = [
    ("FixtureInstallA.ttf", [regular("Fixture Install A", "FixtureInstallA")]),
    ("FixtureInstallB.ttf", [regular("Fixture Install B", "FixtureInstallB")]),
    ("FixtureInstallC.otf", [regular("Fixture Install C", "FixtureInstallC", cff=True)]),
    ("FixturePair.ttc", [regular("Fixture Pair One", "FixturePairOne"),
                         regular("Fixture Pair Two", "FixturePairTwo", 700, 300)]),
    ("FixtureMonoCopy.ttf", [regular("Fixture Mono", "FixtureMono", 800, 200,
                                     fixed_pitch=True, unique_suffix=" (installable copy)")]),
    # The same family from another foundry: beside the system's Fixture Mono the font database
    # lists two rows, "Fixture Mono [QFXT]" and "Fixture Mono [????]".
    ("FixtureMonoOtherFoundry.ttf", [regular("Fixture Mono", "FixtureMono", 800, 200,
                                             fixed_pitch=True, vendor="????",
                                             unique_suffix=" (other foundry)")]),
    # The only font with runic letters: installing it makes a character drawable that no font
    # had before.
    ("FixtureInstallRunic.ttf", [regular("Fixture Install Runic", "FixtureInstallRunic",
                                         chars=LATIN + list(range(0x16A0, 0x16A4)))]),
]

# Installable fonts whose family names are hostile input: markup, quotes, separators of the
# export formats, line breaks, right-to-left and bidi-override text, characters beyond the BMP,
# QString::arg markers, a "[foundry]" look-alike, and names that differ only in letter case.
# They live in hostile/, outside the fontconfig folder, so no other test sees them. The names
# that a font request would split or unquote get metrics of their own (fixed pitch, tall), so
# a test sees whether a panel measured the family itself or the substitute it fell back to.
HOSTILE_LONG_NAME = "Fixture Long " + " ".join("Word%03d" % i for i in range(100)) + " End"
HOSTILE_FONTS = [
    ("HostileLong.ttf", HOSTILE_LONG_NAME),
    ("HostileBoldTag.ttf", "<b>Fixture Markup</b>"),
    ("HostileScript.ttf", "<script>alert('Fixture')</script>"),
    ("HostileEntity.ttf", "Fixture &amp; Entity &lt;b&gt;"),
    ("HostileDoubleQuote.ttf", 'Fixture "Double" Quote'),
    ("HostileSingleQuote.ttf", "Fixture 'Single' Quote"),
    ("HostileQuotedWhole.ttf", "'Fixture Quoted Whole'", dict(ascent=900, descent=100)),
    ("HostileSeparators.ttf", "Fixture, Comma; Semicolon", dict(fixed_pitch=True)),
    ("HostileLineBreak.ttf", "Fixture Line\nBreak"),
    ("HostileCrLf.ttf", "Fixture Carriage\r\nReturn"),
    ("HostileTabPipe.ttf", "Fixture\tTab | Pipe"),
    ("HostileArabic.ttf", "\u062e\u0637 \u0627\u0644\u0627\u062e\u062a\u0628\u0627\u0631"),
    ("HostileHebrew.ttf", "\u05d2\u05d5\u05e4\u05df \u05d1\u05d3\u05d9\u05e7\u05d4 Fixture"),
    ("HostileBidiOverride.ttf", "Fixture \u202edesrever\u202c Override"),
    ("HostileEmoji.ttf", "Fixture \U0001F600 Emoji \U0001F3A8"),
    ("HostilePlaceholders.ttf", "Fixture %1 %2 %L1 Placeholder"),
    ("HostileBracket.ttf", "Fixture [Bracket]"),
    ("HostileCaseTitle.ttf", "Fixture Case Twin"),
    ("HostileCaseUpper.ttf", "FIXTURE CASE TWIN"),
    ("HostileCaseLower.ttf", "fixture case twin"),
]


# Installable fonts whose languages and characters are chosen, for the language filter and the
# character map. They live in coverage/, outside the fontconfig folder, so no other test sees
# them. Fixture Chinese covers what fontconfig asks of simplified Chinese (GB 2312: its
# ideographs, kana, full-width forms, Greek, Cyrillic and a few Latin letters with tones) with
# one shared glyph per group, and no ASCII; Fixture No Cmap has glyphs but no cmap table;
# Fixture Blocks has characters in three blocks, one beyond the BMP; Fixture Bitmap has only a
# bitmap strike (EBDT/EBLC) for A, B and C.
CYRILLIC = [0x20] + list(range(0x400, 0x460))
CHINESE_GROUPS = [
    range(0x4E00, 0xA000),
    list(range(0x3000, 0x3130)) + list(range(0x3200, 0x3300)) + list(range(0xFF01, 0xFF5F))
    + list(range(0xFFE0, 0xFFE7)),
    list(range(0x2010, 0x2028)) + list(range(0x2030, 0x205F)) + list(range(0x2100, 0x2700)),
    list(range(0x391, 0x3CA)) + list(range(0x401, 0x452)),
    [0xA4, 0xA7, 0xA8, 0xB0, 0xB1, 0xD7, 0xE0, 0xE1, 0xE8, 0xE9, 0xEA, 0xEC, 0xED, 0xF2, 0xF3,
     0xF7, 0xF9, 0xFA, 0xFC, 0x101, 0x113, 0x11B, 0x12B, 0x144, 0x148, 0x14D, 0x16B, 0x1CE,
     0x1D0, 0x1D2, 0x1D4, 0x1D6, 0x1D8, 0x1DA, 0x1DC, 0x251, 0x261, 0x2C7, 0x2C9, 0x2CA, 0x2CB,
     0x2D9],
]
BLOCKS = (list(range(0x41, 0x5B)) + list(range(0x3B1, 0x3CA))
          + list(range(0x1F600, 0x1F610)))  # Basic Latin, Greek and Coptic, Emoticons
BITMAP_CHARS = [0x41, 0x42, 0x43]
COVERAGE_FONTS = [
    ("FixtureCyrillic.ttf", "cyrillic"),
    ("FixtureChinese.ttf", "chinese"),
    ("FixtureNoCmap.ttf", "nocmap"),
    ("FixtureBlocks.ttf", "blocks"),
    ("FixtureBitmap.ttf", "bitmap"),
]


# --- outlines -------------------------------------------------------------

def advance_for(cp, face):
    if face.fixed_pitch:
        return 600
    if cp is None:  # .notdef
        return 500
    if 0x2E80 <= cp <= 0x9FFF:
        return 1000
    if 0x2600 <= cp <= 0x26FF:
        return 900
    if face.cjk_latin:
        return 600 if cp == 0x57 else 450 + (cp * 37) % 3 * 50
    if cp == 0x57:  # "W": the one glyph wider than all others, so maxWidth > averageCharWidth
        return 900
    return 400 + (cp * 37) % 7 * 50


def is_blank(cp):
    return cp in (0x20, 0xA0)


def boxes_for(cp, width, face):
    """Rectangles (x0, y0, x1, y1, holes) that draw one character.

    Boxes are crude but distinct: letter classes get different heights, the
    hole pattern varies with the code point, accented capitals carry a mark,
    and the outline follows the advance, so rendered text shows word shapes.
    """
    a, d = face.ascent, face.descent
    cap = min(700, a - 40)
    xheight = min(500, cap - 120)
    below = -min(200, d - 20) if d > 40 else 0
    sb = max(30, width // 10)
    x0, x1 = sb, width - sb
    if cp is None:
        return [(x0, 0, x1, cap, 1)]
    if 0x2E80 <= cp <= 0x9FFF:
        return [(x0, below, x1, a - 60, 1 + cp % 3)]
    ch = chr(cp)
    holes = (cp * 7) % 3  # 0: solid, 1: one counter, 2: two counters stacked
    if ch in "gjpqy":
        return [(x0, below, x1, xheight, holes or 1)]
    if ch.isdigit() or "A" <= ch <= "Z" or ch in "bdfhklt":
        return [(x0, 0, x1, cap, holes)]
    if ch.isalpha() and cp < 0x80:
        return [(x0, 0, x1, xheight, holes)]
    if ch.isalpha():  # Latin-1 letters: a base box and a mark above it
        base = cap if ch.isupper() else xheight
        mark_top = min(base + 140, a - 10)
        boxes = [(x0, 0, x1, base - 40, holes)]
        if mark_top - (base + 10) >= 30:
            boxes.append((x0 + (x1 - x0) // 3, base + 10, x1 - (x1 - x0) // 3, mark_top, 0))
        return boxes
    if 0x2600 <= cp <= 0x26FF:
        return [(x0, below, x1, cap, 1 + cp % 2)]
    # Punctuation and signs: short bars whose height and place vary.
    y0 = (cp % 4) * max(1, xheight // 5)
    return [(x0, y0, x1, y0 + max(60, xheight // 2 - (cp % 3) * 40), cp % 2)]


def rect_contours(x0, y0, x1, y1, holes, stroke):
    """Outer rectangle plus up to two counters, as point lists (TrueType winding)."""
    contours = [[(x0, y0), (x0, y1), (x1, y1), (x1, y0)]]  # clockwise: filled
    w, h = x1 - x0, y1 - y0
    if holes and w > 3 * stroke and h > (2 * holes + 1) * stroke:
        ix0, ix1 = x0 + stroke, x1 - stroke
        inner_h = (h - (holes + 1) * stroke) // holes
        for i in range(holes):
            iy0 = y0 + stroke + i * (inner_h + stroke)
            iy1 = iy0 + inner_h
            contours.append([(ix0, iy0), (ix1, iy0), (ix1, iy1), (ix0, iy1)])  # counter-clockwise
    return contours


def glyph_contours(cp, width, face):
    if cp is not None and is_blank(cp):
        return []
    stroke = 110 if face.bold else 60
    contours = []
    for x0, y0, x1, y1, holes in boxes_for(cp, width, face):
        contours.extend(rect_contours(x0, y0, x1, y1, holes, stroke))
    if face.italic:
        contours = [[(round(x + y * ITALIC_SKEW), y) for x, y in c] for c in contours]
    return contours


def draw(pen, contours, reverse):
    for contour in contours:
        points = list(reversed(contour)) if reverse else contour
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()


def glyph_name(cp):
    return "space" if cp == 0x20 else "uni%04X" % cp if cp <= 0xFFFF else "u%05X" % cp


# --- faces ----------------------------------------------------------------

def name_strings(face):
    full = face.family if face.style == "Regular" else "%s %s" % (face.family, face.style)
    return {
        "familyName": face.family,
        "styleName": face.style,
        "uniqueFontIdentifier": "1.000;%s;%s%s" % (VENDOR_ID, face.ps_name, face.unique_suffix),
        "fullName": full,
        "version": "Version 1.000",
        "psName": face.ps_name,
        "typographicFamily": face.family,
        "typographicSubfamily": face.style,
    }


def build_face(face):
    """One face as a fontTools TTFont (not yet saved)."""
    chars = sorted(set(face.chars))
    order = [".notdef"] + [glyph_name(cp) for cp in chars]
    cps = [None] + chars
    fb = FontBuilder(UNITS_PER_EM, isTTF=not face.cff)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP,
                  macStyle=(MAC_BOLD if face.bold else 0) | (MAC_ITALIC if face.italic else 0))
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: glyph_name(cp) for cp in chars})

    advances = {name: advance_for(cp, face) for name, cp in zip(order, cps)}
    outlines = {name: glyph_contours(cp, advances[name], face) for name, cp in zip(order, cps)}
    metrics = {}
    if face.cff:
        charstrings = {}
        for name in order:
            pen = T2CharStringPen(advances[name], None)
            draw(pen, outlines[name], reverse=True)  # CFF fills counter-clockwise outers
            charstrings[name] = pen.getCharString()
        fb.setupCFF(face.ps_name, {"FullName": name_strings(face)["fullName"],
                                   "FamilyName": face.family, "Weight": face.style},
                    charstrings, {})
    else:
        glyphs = {}
        for name in order:
            pen = TTGlyphPen(None)
            draw(pen, outlines[name], reverse=False)
            glyphs[name] = pen.glyph()
        fb.setupGlyf(glyphs)
    for name in order:
        xs = [x for c in outlines[name] for x, _ in c]
        metrics[name] = (advances[name], min(xs) if xs else 0)
    fb.setupHorizontalMetrics(metrics)

    italic_run = round(1000 * ITALIC_SKEW) if face.italic else 0
    fb.setupHorizontalHeader(ascent=face.ascent, descent=-face.descent, lineGap=0,
                             caretSlopeRise=1000 if face.italic else 1, caretSlopeRun=italic_run)
    fb.setupNameTable(name_strings(face), mac=False)
    if face.family_zh_cn:
        # fontTools has no language tag that it maps to 0x0804, so add those records directly.
        for name_id in (1, 16):
            fb.font["name"].setName(face.family_zh_cn, name_id, 3, 1, 0x0804)

    panose = Panose()
    for field_name in ("bSerifStyle", "bWeight", "bContrast", "bStrokeVariation",
                       "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(panose, field_name, 0)
    panose.bFamilyType = face.panose_family
    panose.bProportion = 9 if face.fixed_pitch else 0
    fs = FS_USE_TYPO_METRICS
    fs |= FS_BOLD if face.bold else 0
    fs |= FS_ITALIC if face.italic else 0
    fs |= FS_REGULAR if face.style == "Regular" else 0
    latin1 = any(0x41 <= cp <= 0x7A for cp in chars)
    fb.setupOS2(version=4, usWeightClass=face.weight, fsType=0, panose=panose,
                achVendID=face.vendor, fsSelection=fs,
                sTypoAscender=face.ascent, sTypoDescender=-face.descent, sTypoLineGap=0,
                usWinAscent=face.ascent, usWinDescent=face.descent,
                sxHeight=min(500, face.ascent - 160), sCapHeight=min(700, face.ascent - 40),
                ulCodePageRange1=1 if latin1 else 0,
                ySubscriptXSize=650, ySubscriptYSize=600, ySubscriptYOffset=75,
                ySuperscriptXSize=650, ySuperscriptYSize=600, ySuperscriptYOffset=350,
                yStrikeoutSize=50, yStrikeoutPosition=250)
    fb.setupPost(keepGlyphNames=not face.cff, isFixedPitch=1 if face.fixed_pitch else 0,
                 italicAngle=ITALIC_ANGLE if face.italic else 0,
                 underlinePosition=-100, underlineThickness=50)
    return fb.font


def compile_font(ttfont):
    buf = io.BytesIO()
    ttfont.save(buf)
    return buf.getvalue()


def coverage_ranges(chars):
    ranges = []
    for cp in sorted(set(chars)):
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def face_record(face, index, ttfont):
    os2, hmtx = ttfont["OS/2"], ttfont["hmtx"]
    widths = [w for w, _ in hmtx.metrics.values()]
    record = {
        "index": index,
        "family": face.family,
        "style": face.style,
        "postscriptName": face.ps_name,
        "weight": face.weight,
        "bold": face.bold,
        "italic": face.italic,
        "italicAngle": ITALIC_ANGLE if face.italic else 0,
        "fixedPitch": face.fixed_pitch,
        "outlines": "cff" if face.cff else "glyf",
        "unitsPerEm": UNITS_PER_EM,
        "ascent": face.ascent,
        "descent": face.descent,
        "lineGap": 0,
        "xAvgCharWidth": os2.xAvgCharWidth,
        "advanceWidthMax": max(widths),
        "advanceWidthMin": min(w for w in widths if w > 0),
        "glyphCount": len(hmtx.metrics),
        "coverage": coverage_ranges(face.chars),
    }
    if face.family_zh_cn:
        record["localizedFamilies"] = {"en": face.family, "zh-CN": face.family_zh_cn}
    return record


def file_record(rel_path, location, data, faces):
    return {
        "path": rel_path,
        "location": location,
        "size": len(data),
        "sha256": hashlib.sha256(data).hexdigest(),
        "faces": faces,
    }


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


# --- coverage fonts -------------------------------------------------------

def box_glyph(width, height):
    pen = TTGlyphPen(None)
    draw(pen, [[(50, 0), (50, height), (width - 50, height), (width - 50, 0)]], reverse=False)
    return pen.glyph()


def shared_glyph_font(family, stem, groups, with_cmap=True):
    """A font whose characters map group by group onto one box glyph each: small files that
    still cover tens of thousands of characters."""
    names = [".notdef"] + ["shared%d" % i for i in range(len(groups))]
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({cp: "shared%d" % i for i, cps in enumerate(groups) for cp in cps})
    fb.setupGlyf({name: box_glyph(1000, 760) for name in names})
    fb.setupHorizontalMetrics({name: (1000, 50) for name in names})
    fb.setupHorizontalHeader(ascent=880, descent=-120, lineGap=0)
    face = regular(family, stem, 880, 120)
    fb.setupNameTable(name_strings(face), mac=False)
    fb.setupOS2(version=4, achVendID=VENDOR_ID, fsSelection=FS_REGULAR | FS_USE_TYPO_METRICS,
                sTypoAscender=880, sTypoDescender=-120, sTypoLineGap=0,
                usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    if not with_cmap:
        del fb.font["cmap"]
    return fb.font


def bitmap_font(family, stem, chars, ppem=16):
    """An OpenType font with one bitmap strike (EBLC/EBDT) and no outlines."""
    glyphs = [glyph_name(cp) for cp in chars]
    names = [".notdef"] + glyphs
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({cp: glyph_name(cp) for cp in chars})
    fb.setupHorizontalMetrics({name: (500, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    fb.setupNameTable(name_strings(regular(family, stem)), mac=False)
    fb.setupOS2(version=4, achVendID=VENDOR_ID, fsSelection=FS_REGULAR,
                usWinAscent=800, usWinDescent=200, sTypoAscender=800, sTypoDescender=-200)
    fb.setupPost()
    fb.setupMaxp()
    fb.font["maxp"].tableVersion = 0x00005000  # no outlines, so no TrueType maxp fields

    def line_metrics(direction):
        values = [("ascender", 13), ("descender", -3), ("widthMax", 8),
                  ("caretSlopeNumerator", 0), ("caretSlopeDenominator", 0), ("caretOffset", 0),
                  ("minOriginSB", 0), ("minAdvanceSB", 0), ("maxBeforeBL", 13),
                  ("minAfterBL", -3), ("pad1", 0), ("pad2", 0)]
        return ('<sbitLineMetrics direction="%s">%s</sbitLineMetrics>'
                % (direction, "".join('<%s value="%d"/>' % v for v in values)))

    locations = "".join('<glyphLoc name="%s"/>' % g for g in glyphs)
    bitmaps = "".join(
        '<ebdt_bitmap_format_1 name="%s"><SmallGlyphMetrics><height value="8"/>'
        '<width value="8"/><BearingX value="0"/><BearingY value="8"/><Advance value="8"/>'
        '</SmallGlyphMetrics><rawimagedata>ff818181818181ff</rawimagedata>'
        '</ebdt_bitmap_format_1>' % g for g in glyphs)
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<ttFont><EBLC><header version="2.0"/>'
           '<strike index="0"><bitmapSizeTable>%s%s<colorRef value="0"/>'
           '<startGlyphIndex value="1"/><endGlyphIndex value="%d"/><ppemX value="%d"/>'
           '<ppemY value="%d"/><bitDepth value="1"/><flags value="1"/></bitmapSizeTable>'
           '<eblc_index_sub_table_1 imageFormat="1" firstGlyphIndex="1" lastGlyphIndex="%d">'
           '%s</eblc_index_sub_table_1></strike></EBLC>'
           '<EBDT><header version="2.0"/><strikedata index="0">%s</strikedata></EBDT></ttFont>'
           % (line_metrics("hori"), line_metrics("vert"), len(glyphs), ppem, ppem, len(glyphs),
              locations, bitmaps))
    fb.font.importXML(io.StringIO(xml))
    return fb.font


def coverage_font(kind):
    """(font, face description, characters) of one coverage fixture."""
    if kind == "cyrillic":
        face = regular("Fixture Cyrillic", "FixtureCyrillic", chars=list(CYRILLIC))
        return build_face(face), face, CYRILLIC
    if kind == "blocks":
        face = regular("Fixture Blocks", "FixtureBlocks", chars=list(BLOCKS))
        return build_face(face), face, BLOCKS
    if kind == "chinese":
        chars = sorted(cp for group in CHINESE_GROUPS for cp in group)
        return (shared_glyph_font("Fixture Chinese", "FixtureChinese", CHINESE_GROUPS),
                regular("Fixture Chinese", "FixtureChinese", 880, 120, chars=chars), chars)
    if kind == "nocmap":
        return (shared_glyph_font("Fixture No Cmap", "FixtureNoCmap", [LATIN], with_cmap=False),
                regular("Fixture No Cmap", "FixtureNoCmap", 880, 120, chars=[]), [])
    if kind == "bitmap":
        return (bitmap_font("Fixture Bitmap", "FixtureBitmap", BITMAP_CHARS),
                regular("Fixture Bitmap", "FixtureBitmap", chars=list(BITMAP_CHARS)),
                BITMAP_CHARS)
    raise ValueError(kind)


def coverage_record(face, font, chars):
    return {"index": 0, "family": face.family, "style": face.style,
            "postscriptName": face.ps_name, "glyphCount": len(font.getGlyphOrder()),
            "coverage": coverage_ranges(chars)}


# --- bad files ------------------------------------------------------------

def tiny_png():
    def chunk(tag, payload):
        body = tag + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))
    ihdr = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)  # 2x2 RGB
    rows = b"".join(b"\x00" + b"\x00\xb6\x88" * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def truncated_font():
    """The first half of a valid font, cut so that FreeType cannot open it.

    With the usual table order (head, hhea, maxp, ... glyf, name, post) the
    first half still holds every table FreeType needs up front, and fontconfig
    then names the face after its file. Keeping the insertion order instead
    puts the large glyf table first, so the cut loses head, name and the rest.
    """
    buf = io.BytesIO()
    build_face(regular("Fixture Truncated", "FixtureTruncated")).save(buf, reorderTables=False)
    data = buf.getvalue()
    cut = len(data) // 2
    directory = TTFont(io.BytesIO(data)).reader.tables
    for tag in ("head", "hhea", "maxp", "name", "cmap"):
        if directory[tag].offset + directory[tag].length <= cut:
            raise SystemExit("make_fonts: truncated.ttf would still hold a whole %s table" % tag)
    return data[:cut]


def unordered_font():
    """A valid font whose tables keep their insertion order: glyf first, as in truncated_font()."""
    buf = io.BytesIO()
    build_face(regular("Fixture Truncated", "FixtureTruncated")).save(buf, reorderTables=False)
    return buf.getvalue()


def truncated_directory_font():
    """A font cut in the middle of its table directory: the header promises more entries."""
    data = unordered_font()
    num_tables = struct.unpack(">H", data[4:6])[0]
    return data[:12 + 16 * (num_tables // 2) + 8]


def collection_with_offsets(offsets, count=None):
    """A two-font collection whose offset table is replaced by `offsets`.

    `count` overrides numFonts in the header, for a count the offset table cannot hold.
    """
    collection = TTCollection()
    collection.fonts = [build_face(regular("Fixture Broken One", "FixtureBrokenOne")),
                        build_face(regular("Fixture Broken Two", "FixtureBrokenTwo"))]
    buf = io.BytesIO()
    collection.save(buf)
    data = bytearray(buf.getvalue())
    size = len(data)
    for i, offset in enumerate(offsets(size)):
        struct.pack_into(">I", data, 12 + 4 * i, offset & 0xFFFFFFFF)
    if count is not None:
        struct.pack_into(">I", data, 8, count)
        data = data[:12 + 4 * len(offsets(size))]
    return bytes(data)


# Big enough that reading it whole is noticeable, small enough for every build folder.
LARGE_BAD_FILE_SIZE = 64 * 1024 * 1024

# Folders that a file dialog or a drop can hand over like a font file.
BAD_DIRECTORIES = [("folder.ttf", "directory")]


def bad_files():
    noise = random.Random(20240101).randbytes(4096)
    more_noise = random.Random(20240102).randbytes(4096)
    font = unordered_font()
    return [
        ("empty.ttf", "empty", b""),
        ("random.ttf", "random", noise),
        ("text.otf", "text", b"This is a plain text file, not a font.\n"
                             b"Fixture Text Impostor\n"),
        ("truncated.ttf", "truncated", truncated_font()),
        ("png.ttf", "png", tiny_png()),
        ("truncated-4.ttf", "truncated", font[:4]),
        ("truncated-11.ttf", "truncated", font[:11]),
        ("truncated-directory.ttf", "truncated", truncated_directory_font()),
        ("truncated-quarter.ttf", "truncated", font[:len(font) // 4]),
        ("random-sfnt.ttf", "random", b"\x00\x01\x00\x00\x00\x0c\x00\x80\x00\x03\x00\x40"
                                     + more_noise),
        ("random-otto.otf", "random", b"OTTO" + more_noise),
        ("random.woff", "random", b"wOFF" + more_noise),
        ("random.woff2", "random", b"wOF2" + more_noise),
        ("collection-past-end.ttc", "collection",
         collection_with_offsets(lambda size: [size + 4096, 0x7FFFFFF0])),
        ("collection-self.ttc", "collection", collection_with_offsets(lambda size: [0, 0])),
        ("collection-mid-table.ttc", "collection",
         collection_with_offsets(lambda size: [size // 2 + 1, size // 3 + 3])),
        ("collection-huge-count.ttc", "collection",
         collection_with_offsets(lambda size: [size + 1], count=0xFFFFFFFF)),
        ("large.ttf", "large", random.Random(20240103).randbytes(LARGE_BAD_FILE_SIZE)),
    ]


# --- fontconfig -----------------------------------------------------------

def fonts_conf(root):
    return ('<?xml version="1.0"?>\n'
            '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
            '<!-- Generated by tools/make_fonts.py: the fixture fonts and nothing else. -->\n'
            '<fontconfig>\n'
            '  <dir>%s</dir>\n'
            '  <cachedir>%s</cachedir>\n'
            '  <config><rescan><int>0</int></rescan></config>\n'
            # The user's own rules (the file that disables fonts for every program) apply to
            # the fixtures as to any configuration; each test has a home of its own.
            '  <include ignore_missing="yes" prefix="xdg">fontconfig/conf.d</include>\n'
            '</fontconfig>\n') % (escape(os.path.join(root, "system")),
                                  escape(os.path.join(root, "fccache")))


def fc_env(root):
    env = dict(os.environ)
    env["FONTCONFIG_FILE"] = os.path.join(root, "fonts.conf")
    # Rules of whoever builds must not hide fixtures: the user conf.d is read from a folder
    # that does not exist.
    env["XDG_CONFIG_HOME"] = os.path.join(root, "no-user-config")
    env.pop("FONTCONFIG_PATH", None)
    env.pop("FONTCONFIG_SYSROOT", None)
    return env


def warm_and_verify(root, expected):
    """Build the fontconfig cache and check that it lists exactly `expected`.

    `expected` is a list of (family, style, file) for every face in system/.
    Returns False when fontconfig's tools are missing (nothing to verify).
    """
    if not shutil.which("fc-cache") or not shutil.which("fc-list"):
        print("make_fonts: fc-cache/fc-list not found; fontconfig cache not built", file=sys.stderr)
        return False
    env = fc_env(root)
    cache = subprocess.run(["fc-cache", "-f"], env=env, capture_output=True)
    if cache.returncode != 0:
        raise SystemExit("make_fonts: fc-cache failed for %s:\n%s"
                         % (env["FONTCONFIG_FILE"], cache.stderr.decode("utf-8", "replace")))
    out = subprocess.run(["fc-list", "--format", "%{family}\t%{style}\t%{file}\n"],
                         env=env, check=True, capture_output=True).stdout.decode("utf-8")
    listed = sorted(tuple(line.split("\t")) for line in out.splitlines() if line)
    want = sorted(expected)
    if listed != want:
        missing = sorted(set(want) - set(listed))
        extra = sorted(set(listed) - set(want))
        msg = ["fontconfig does not list exactly the fixture fonts under %s"
               % env["FONTCONFIG_FILE"],
               "  listed %d faces, expected %d" % (len(listed), len(want))]
        msg += ["  missing: %s | %s | %s" % m for m in missing[:20]]
        msg += ["  unexpected: %s" % " | ".join(e) for e in extra[:20]]
        if not missing and not extra:
            msg.append("  (some faces are listed more than once)")
        raise SystemExit("\n".join(msg))
    return True


def verify_unreadable(root, paths):
    """fontconfig must refuse every file of bad/; one it can read is no bad fixture."""
    if not shutil.which("fc-query"):
        return
    for path in paths:
        if not os.path.isfile(os.path.join(root, path)):
            continue
        result = subprocess.run(["fc-query", "--format", "%{family}\n", os.path.join(root, path)],
                                env=fc_env(root), capture_output=True)
        if result.returncode == 0 and result.stdout.strip():
            raise SystemExit("make_fonts: fontconfig reads %s as family %r"
                             % (path, result.stdout.decode("utf-8", "replace").strip()))


# --- output folder --------------------------------------------------------

def staged(out):
    """Return (final, staging) absolute paths; staging is fresh and empty."""
    final = os.path.abspath(out)
    parent = os.path.dirname(final)
    os.makedirs(parent, exist_ok=True)
    staging = os.path.join(parent, ".%s.new-%d" % (os.path.basename(final), os.getpid()))
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    return final, staging


class Staging:
    """A fresh folder beside `out` that replaces it whole on success.

    Tests that are reading the previous set keep a complete one until the
    rename, and a failed run leaves no half-written folder behind.
    """

    def __init__(self, out):
        self.final, self.path = staged(out)

    def __enter__(self):
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is None:
            swap_in(self.final, self.path)
        else:
            shutil.rmtree(self.path, ignore_errors=True)
        return False


def swap_in(final, staging):
    old = None
    if os.path.lexists(final):
        old = os.path.join(os.path.dirname(final),
                           ".%s.old-%d" % (os.path.basename(final), os.getpid()))
        shutil.rmtree(old, ignore_errors=True)
        os.rename(final, old)
    os.rename(staging, final)
    if old:
        shutil.rmtree(old, ignore_errors=True)


def write_manifest(root, manifest, compact=False):
    tmp = os.path.join(root, "fixtures.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, sort_keys=True,
                  indent=None if compact else 1, separators=(",", ":") if compact else None)
        f.write("\n")
    os.replace(tmp, os.path.join(root, "fixtures.json"))


def family_index(files):
    families = {}
    for rec in files:
        for face in rec["faces"]:
            families.setdefault(face["family"], []).append(
                {"path": rec["path"], "location": rec["location"], "index": face["index"]})
    return families


def base_manifest(kind, files, bad, verified):
    system = sorted({f["family"] for r in files if r["location"] == "system" for f in r["faces"]})
    return {
        "format": MANIFEST_FORMAT,
        "kind": kind,
        "fontconfig": {"config": "fonts.conf", "fontDir": "system", "cacheDir": "fccache",
                       "verified": verified},
        "systemFamilies": system,
        "files": files,
        "families": family_index(files),
        "bad": bad,
    }


# --- fixture set ----------------------------------------------------------

def make_fixtures(out):
    with Staging(out) as staging:
        files, bad, expected = write_fixture_files(staging.path, staging.final)
        write_doctor_files(staging.path, staging.final)
    final = staging.final
    warm_doctor_cache(final)
    verified = warm_and_verify(final, expected)
    verify_unreadable(final, [b["path"] for b in bad])
    write_manifest(final, base_manifest("fixtures", files, bad, verified))
    print("make_fonts: %d system faces, %d install files, %d hostile names, %d bad files in %s"
          % (len(SYSTEM_FONTS), len(INSTALL_FONTS), len(HOSTILE_FONTS), len(bad), final))


def write_fixture_files(stage, final):
    for sub in ("system", "install", "hostile", "coverage", "bad", "reader", "fccache"):
        os.makedirs(os.path.join(stage, sub))
    files, expected = [], []

    for file_name, face in SYSTEM_FONTS:
        font = build_face(face)
        data = compile_font(font)
        write_bytes(os.path.join(stage, "system", file_name), data)
        files.append(file_record("system/" + file_name, "system", data,
                                 [face_record(face, 0, font)]))
        expected.append((face.family, face.style, os.path.join(final, "system", file_name)))

    for file_name, faces in INSTALL_FONTS:
        fonts = [build_face(face) for face in faces]
        if file_name.endswith(".ttc"):
            collection = TTCollection()
            collection.fonts = fonts
            buf = io.BytesIO()
            collection.save(buf)
            data = buf.getvalue()
        else:
            data = compile_font(fonts[0])
        write_bytes(os.path.join(stage, "install", file_name), data)
        records = [face_record(f, i, t) for i, (f, t) in enumerate(zip(faces, fonts))]
        files.append(file_record("install/" + file_name, "install", data, records))

    for index, (file_name, family, *options) in enumerate(HOSTILE_FONTS):
        face = regular(family, "FixtureHostile%02d" % index, **(options[0] if options else {}))
        font = build_face(face)
        data = compile_font(font)
        write_bytes(os.path.join(stage, "hostile", file_name), data)
        files.append(file_record("hostile/" + file_name, "hostile", data,
                                 [face_record(face, 0, font)]))

    for file_name, kind in COVERAGE_FONTS:
        font, face, chars = coverage_font(kind)
        data = compile_font(font)
        write_bytes(os.path.join(stage, "coverage", file_name), data)
        files.append(file_record("coverage/" + file_name, "coverage", data,
                                 [coverage_record(face, font, chars)]))

    write_typography_fonts(os.path.join(stage, "typography"))
    write_glyph_fonts(os.path.join(stage, "glyphs"))

    # Faces for the font-file reader's own tests, outside the fontconfig folder: a family whose
    # name differs by language.
    write_bytes(os.path.join(stage, "reader", "FixtureBilingual.ttf"),
                compile_font(build_face(regular("Fixture Bilingual", "FixtureBilingual",
                                                family_zh_cn="双语测试字体"))))
    # "Fixture Sans" once more from another foundry, taller, so the database lists the family
    # twice with the foundry in brackets.
    other_foundry = build_face(regular("Fixture Sans", "FixtureSansOther", 900, 100,
                                       unique_suffix=" (other foundry)"))
    other_foundry["OS/2"].achVendID = "QOTH"
    write_bytes(os.path.join(stage, "reader", "FixtureSansOtherFoundry.ttf"),
                compile_font(other_foundry))

    files.extend(write_similar_fonts(stage))
    write_appearance_fonts(stage)
    write_name_fonts(os.path.join(stage, "names"))

    bad = []
    for file_name, kind, data in bad_files():
        write_bytes(os.path.join(stage, "bad", file_name), data)
        bad.append({"path": "bad/" + file_name, "kind": kind, "size": len(data),
                    "sha256": hashlib.sha256(data).hexdigest()})
    for dir_name, kind in BAD_DIRECTORIES:
        os.makedirs(os.path.join(stage, "bad", dir_name))
        bad.append({"path": "bad/" + dir_name, "kind": kind, "size": 0, "sha256": ""})

    write_metadata_fonts(stage)

    with open(os.path.join(stage, "fonts.conf"), "w", encoding="utf-8") as f:
        f.write(fonts_conf(final))
    return files, bad, expected


# --- fonts for the list's own-font names ----------------------------------

def write_name_fonts(folder):
    """Faces whose outlines the font list cannot draw a name from, outside the fontconfig folder.

    Fixture Huge Outline: the "x" of its name reaches 32.7 ems above the baseline, past what any
    sound glyph reaches. Fixture Blank Outlines: its glyph table is zeroed, so every glyph reads
    as having no contours although cmap and metrics are sound.
    """
    os.makedirs(folder)
    huge = build_face(regular("Fixture Huge Outline", "FixtureHugeOutline"))
    pen = TTGlyphPen(None)
    draw(pen, [[(50, 0), (50, 32700), (350, 32700), (350, 0)]], reverse=False)
    huge["glyf"]["uni0078"] = pen.glyph()
    write_bytes(os.path.join(folder, "FixtureHugeOutline.ttf"), compile_font(huge))

    data = bytearray(compile_font(build_face(regular("Fixture Blank Outlines",
                                                     "FixtureBlankOutlines"))))
    glyf = TTFont(io.BytesIO(bytes(data))).reader.tables["glyf"]
    data[glyf.offset:glyf.offset + glyf.length] = bytes(glyf.length)
    write_bytes(os.path.join(folder, "FixtureBlankOutlines.ttf"), bytes(data))


# --- metadata fonts -------------------------------------------------------

# Fonts whose name tables, OS/2 fsType, formats and layout features are chosen, for reading
# font metadata and properties. They live in metadata/, outside the fontconfig folder, so no
# other test sees them.
METADATA_NAMES = {
    0: "Copyright 2024 Fixture Foundry",
    3: "1.234;QFXT;FixtureMetadataFull-Regular",
    4: "Fixture Metadata Full",
    5: "Version 1.234",
    6: "FixtureMetadataFull-Regular",
    7: "Fixture is a trademark of nobody",
    8: "Fixture Foundry Ltd",
    9: "Ada Designer",
    10: "A font that has every name.",
    11: "https://vendor.example/",
    12: "https://designer.example/ada",
    13: "Licensed under the Fixture Licence, version 1.",
    14: "https://licence.example/fixture",
}
HOSTILE_COPYRIGHT = "Copyright " + "x" * 32000
HOSTILE_NAMES = {
    5: "Version\x001.0\r\nBeta\tbuild",
    8: "Fixture \u202edesrever\u202c Foundry",
    9: "<b>Markup</b> %2 Designer",
    0: HOSTILE_COPYRIGHT,
    10: "Line one\nLine two\u2028Line three",
}
# (file, fsType)
EMBEDDING_FONTS = [
    ("FixtureEmbedInstallable.ttf", 0x0000),
    ("FixtureEmbedRestricted.ttf", 0x0002),
    ("FixtureEmbedPreviewNoSubset.ttf", 0x0104),
    ("FixtureEmbedEditableBitmap.ttf", 0x0208),
]


def with_names(font, names, platforms=((3, 1, 0x409),)):
    table = font["name"]
    for name_id in sorted(names):
        table.removeNames(nameID=name_id)
        for platform, encoding, language in platforms:
            table.setName(names[name_id], name_id, platform, encoding, language)
    return font


def features_font(family, stem, features):
    """A face whose GSUB has the given features, each substituting A for a."""
    font = build_face(regular(family, stem))
    fea = "".join("feature %s { sub uni0061 by uni0041; } %s;\n" % (tag, tag) for tag in features)
    fb = FontBuilder(font=font)
    fb.addOpenTypeFeatures(fea)
    return fb.font


def variable_font():
    font = build_face(regular("Fixture Variable", "FixtureVariable"))
    fb = FontBuilder(font=font)
    fb.setupFvar([("wght", 100, 400, 900, "Weight"), ("wdth", 75, 100, 100, "Width")],
                 [{"location": {"wght": 400, "wdth": 100}, "stylename": "Regular"},
                  {"location": {"wght": 700, "wdth": 100}, "stylename": "Bold"}])
    fb.setupGvar({})
    return fb.font


def colour_font(kind):
    font = build_face(regular("Fixture Colour " + kind.upper(), "FixtureColour" + kind.upper()))
    fb = FontBuilder(font=font)
    if kind == "colr":
        fb.setupCOLR({"uni0041": [("uni0042", 0)]})
        fb.setupCPAL([[(1.0, 0.0, 0.0, 1.0)]])
    else:
        svg = newTable("SVG ")
        svg.docList = [('<svg xmlns="http://www.w3.org/2000/svg"><rect id="glyph%d" width="10" '
                        'height="10"/></svg>' % font.getGlyphID("uni0041"),
                        font.getGlyphID("uni0041"), font.getGlyphID("uni0041"))]
        fb.font["SVG "] = svg
    return fb.font


def cff2_font():
    face = regular("Fixture CFF2", "FixtureCFF2", chars=list(range(0x41, 0x5B)))
    order = [".notdef"] + [glyph_name(cp) for cp in face.chars]
    fb = FontBuilder(UNITS_PER_EM, isTTF=False)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: glyph_name(cp) for cp in face.chars})
    charstrings = {}
    for name in order:
        pen = T2CharStringPen(None, None, CFF2=True)
        draw(pen, [[(50, 0), (50, 600), (550, 600), (550, 0)]], reverse=True)
        charstrings[name] = pen.getCharString()
    fb.setupCFF2(charstrings)
    fb.setupHorizontalMetrics({name: (600, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable(name_strings(face), mac=False)
    fb.setupOS2(achVendID=VENDOR_ID, fsType=0, usWinAscent=800, usWinDescent=200,
                sTypoAscender=800, sTypoDescender=-200)
    fb.setupPost()
    return fb.font


def metadata_fonts():
    """(file name, font) of every metadata fixture."""
    full = build_face(regular("Fixture Metadata Full", "FixtureMetadataFull"))
    with_names(full, METADATA_NAMES)
    full["name"].setName("資料測試字型", 1, 3, 1, 0x0404)
    full["name"].setName("王設計", 9, 3, 1, 0x0404)
    full["name"].setName("张设计", 9, 3, 1, 0x0804)
    full["OS/2"].fsType = 0x0008
    yield "FixtureMetadataFull.ttf", full

    # Only Macintosh entries: Mac Roman English, and a Traditional Chinese designer in Big5.
    mac = build_face(regular("Fixture Metadata Mac", "FixtureMetadataMac"))
    mac["name"].names = []
    mac["name"].setName("Fixture Metadata Mac", 1, 1, 0, 0)
    mac["name"].setName("© 2024 Café Fixture", 0, 1, 0, 0)
    mac["name"].setName("Renée Designer", 9, 1, 0, 0)
    mac["name"].setName("王設計", 9, 1, 2, 19)
    mac["OS/2"].achVendID = "QMAC"
    yield "FixtureMetadataMac.ttf", mac

    hostile = build_face(regular("Fixture Metadata Hostile", "FixtureMetadataHostile"))
    with_names(hostile, HOSTILE_NAMES)
    yield "FixtureMetadataHostile.ttf", hostile

    for file_name, fs_type in EMBEDDING_FONTS:
        font = build_face(regular(file_name[:-4], file_name[:-4]))
        font["OS/2"].fsType = fs_type
        yield file_name, font

    yield "FixtureFeatures.ttf", features_font("Fixture Features", "FixtureFeatures",
                                               ["smcp", "onum", "tnum", "ss01"])
    yield "FixtureC2sc.ttf", features_font("Fixture C2sc", "FixtureC2sc", ["c2sc", "ss21"])
    yield "FixtureVariable.ttf", variable_font()
    yield "FixtureColourCOLR.ttf", colour_font("colr")
    yield "FixtureColourSVG.ttf", colour_font("svg")
    yield "FixtureCFF2.otf", cff2_font()


def write_metadata_fonts(stage):
    os.makedirs(os.path.join(stage, "metadata"))
    for file_name, font in metadata_fonts():
        write_bytes(os.path.join(stage, "metadata", file_name), compile_font(font))
    write_few_entry_fonts(stage)


# --- benchmark set --------------------------------------------------------
#
# Tens of thousands of files: compile three base fonts (proportional, fixed
# pitch, and one that also covers Chinese text for the family in the middle of
# the set) once and derive each family by swapping in a new name table and
# patching a handful of metric fields, then assembling the sfnt directly.
# A full fontTools save per file costs about fifty times as much.

BENCH_WORDS = ["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
               "India", "Juliett", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa",
               "Quebec", "Romeo", "Sierra", "Tango", "Uniform", "Victor", "Whiskey",
               "Xray", "Yankee", "Zulu"]
BENCH_KINDS = ["Sans", "Serif", "Script", "Display", "Text", "Hand", "Decorative", "Book", "Sans"]
BENCH_FILES_PER_DIR = 1000

# Byte offsets of the fields patched per family (OpenType table layouts).
HEAD_CHECKSUM_ADJ, HEAD_MAC_STYLE = 8, 44
HHEA_ASCENDER, HHEA_DESCENDER = 4, 6
OS2_WEIGHT, OS2_FS_SELECTION = 4, 62
OS2_TYPO_ASC, OS2_TYPO_DESC, OS2_WIN_ASC, OS2_WIN_DESC = 68, 70, 74, 76


# The "scripts" benchmark set: six families in seven are named in one of these scripts, and
# their fonts have that script's letters, as real collections of several languages do.
BENCH_SCRIPTS = [
    ("测试字体", None),
    ("Шрифт Кириллица", list(range(0x400, 0x460))),
    ("خط عربي", list(range(0x621, 0x64B))),
    ("גופן עברי", list(range(0x5D0, 0x5EB))),
    ("ฟอนต์ไทย", list(range(0xE01, 0xE3B)) + list(range(0xE40, 0xE4F))),
    ("फ़ॉन्ट देवनागरी", list(range(0x900, 0x954))),
]


def bench_script_chars(index):
    name, chars = BENCH_SCRIPTS[index]
    return sorted(set(chars or []) | {ord(c) for c in name if ord(c) > 0x7F})


def bench_family(i, rng, cjk=False, kind="latin"):
    script = (i % 7) - 1 if kind == "scripts" and not cjk else -1
    if script >= 0:
        ascent = rng.randrange(600, 901, 5)
        descent = rng.randrange(200, 401, 5)
        return "%s %05d" % (BENCH_SCRIPTS[script][0], i), script, ascent, descent, False
    fixed = i % 10 == 7 and not cjk
    kind_word = "Hei" if cjk else "Mono" if fixed else BENCH_KINDS[(i // 26) % len(BENCH_KINDS)]
    family = "Bench %s %05d %s" % (BENCH_WORDS[i % 26], i, kind_word)
    if kind == "prefix":
        # Names that share their first 13 characters, as large collections' series do.
        family = "Bench Family %05d" % (i + 1)
    # Ascent shares from 0.6 to 0.82 of the height: the metric serif test goes both ways.
    ascent = rng.randrange(600, 901, 5)
    descent = rng.randrange(200, 401, 5)
    bold = not fixed and i % 13 == 5
    return family, fixed, ascent, descent, bold


def checksum(data):
    if len(data) % 4:
        data = data + b"\0" * (4 - len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def name_table(records):
    """A format 0 name table from (nameID, text), Windows Unicode English only."""
    encoded = [(nid, text.encode("utf-16-be")) for nid, text in sorted(records)]
    header = struct.pack(">HHH", 0, len(encoded), 6 + 12 * len(encoded))
    entries, strings, offset = [], [], 0
    for nid, raw in encoded:
        entries.append(struct.pack(">HHHHHH", 3, 1, 0x409, nid, len(raw), offset))
        strings.append(raw)
        offset += len(raw)
    return header + b"".join(entries) + b"".join(strings)


def sfnt(tables):
    """Assemble an sfnt from {tag: bytes}; fills in head.checkSumAdjustment."""
    tags = sorted(tables)
    n = len(tags)
    selector = n.bit_length() - 1
    search = 16 << selector
    parts = [struct.pack(">IHHHH", 0x00010000, n, search, selector, n * 16 - search)]
    offset = 12 + 16 * n
    body, total, head_offset = [], 0, None
    for tag in tags:
        data = tables[tag]
        cs = checksum(data)
        total += cs
        parts.append(struct.pack(">4sIII", tag.encode("latin-1"), cs, offset, len(data)))
        if tag == "head":
            head_offset = offset
        padded = data + b"\0" * (-len(data) % 4)
        body.append(padded)
        offset += len(padded)
    directory = b"".join(parts)
    total = (total + checksum(directory)) & 0xFFFFFFFF
    out = bytearray(directory + b"".join(body))
    struct.pack_into(">I", out, head_offset + HEAD_CHECKSUM_ADJ, (0xB1B0AFBA - total) & 0xFFFFFFFF)
    return bytes(out)


def base_tables(face, font):
    """The compiled tables of a benchmark base font, without its name table (each family swaps in
    its own) and with head's checksum adjustment zeroed, and the face's record."""
    data = compile_font(font)
    font = TTFont(io.BytesIO(data))
    tables = {tag: bytes(font.reader[tag]) for tag in font.reader.keys()}
    head = bytearray(tables["head"])
    struct.pack_into(">I", head, HEAD_CHECKSUM_ADJ, 0)
    tables["head"] = bytes(head)
    del tables["name"]
    return tables, face_record(face, 0, font)


def bench_base(fixed, cjk=False):
    # Outlines sized for the smallest ascent and descent that bench_family picks.
    chars = list(BENCH_CHARS) + ([glyph for glyph, _ in BENCH_CJK_SHARED] if cjk else [])
    face = regular("Bench Base", "BenchBase", 600, 200, chars=chars, fixed_pitch=fixed)
    font = build_face(face)
    if cjk:
        for glyph, cps in BENCH_CJK_SHARED:
            for table in font["cmap"].tables:
                table.cmap.update({cp: glyph_name(glyph) for cp in cps})
            face.chars = face.chars + list(cps)
    return base_tables(face, font)


def bench_stem(family):
    """PostScript names are ASCII: a name in another script keeps only its digits."""
    if family.isascii():
        return "".join(c for c in family if c.isalnum())
    return "BenchScript" + "".join(c for c in family if c.isascii() and c.isalnum())


def bench_font(base, family, ascent, descent, bold):
    style = "Bold" if bold else "Regular"
    stem = bench_stem(family)
    tables = dict(base)
    head = bytearray(tables["head"])
    struct.pack_into(">H", head, HEAD_MAC_STYLE, MAC_BOLD if bold else 0)
    hhea = bytearray(tables["hhea"])
    struct.pack_into(">hh", hhea, HHEA_ASCENDER, ascent, -descent)
    os2 = bytearray(tables["OS/2"])
    struct.pack_into(">H", os2, OS2_WEIGHT, 700 if bold else 400)
    struct.pack_into(">H", os2, OS2_FS_SELECTION,
                     FS_USE_TYPO_METRICS | (FS_BOLD if bold else FS_REGULAR))
    struct.pack_into(">hh", os2, OS2_TYPO_ASC, ascent, -descent)
    struct.pack_into(">HH", os2, OS2_WIN_ASC, ascent, descent)
    tables["head"], tables["hhea"], tables["OS/2"] = bytes(head), bytes(hhea), bytes(os2)
    tables["name"] = name_table([
        (1, family), (2, style), (3, "1.000;%s;%s-%s" % (VENDOR_ID, stem, style)),
        (4, family if not bold else family + " Bold"), (5, "Version 1.000"),
        (6, "%s-%s" % (stem, style)), (16, family), (17, style)])
    return sfnt(tables), style


def check_bench_font(data, family, ascent, descent, bold):
    """Read one derived font back, so a wrong patch offset fails loudly."""
    if checksum(data) != 0xB1B0AFBA:
        raise SystemExit("make_fonts: derived benchmark font has a wrong checkSumAdjustment")
    font = TTFont(io.BytesIO(data), checkChecksums=2)
    got = (font["name"].getDebugName(1), font["hhea"].ascent, -font["hhea"].descent,
           font["OS/2"].sTypoAscender, -font["OS/2"].sTypoDescender,
           font["OS/2"].usWinAscent, font["OS/2"].usWinDescent,
           font["OS/2"].usWeightClass, font["head"].macStyle)
    want = (family, ascent, descent, ascent, descent, ascent, descent,
            700 if bold else 400, MAC_BOLD if bold else 0)
    if got != want:
        raise SystemExit("make_fonts: derived benchmark font is wrong: %r != %r" % (got, want))


def make_bench(count, out, kind="latin"):
    with Staging(out) as staging:
        files, expected = write_bench_files(count, staging.path, staging.final, kind)
    verified = warm_and_verify(staging.final, expected)
    write_manifest(staging.final, base_manifest("bench", files, [], verified), compact=True)
    print("make_fonts: %d benchmark families in %s" % (count, staging.final))


def bench_script_base(index):
    face = regular("Bench Base", "BenchBase", 600, 200,
                   chars=list(BENCH_CHARS) + bench_script_chars(index))
    font = build_face(face)
    return base_tables(face, font)


def write_bench_files(count, stage, final, kind="latin"):
    os.makedirs(os.path.join(stage, "fccache"))
    bases = {False: bench_base(False), True: bench_base(True), "cjk": bench_base(False, cjk=True)}
    if kind == "scripts":
        bases.update({("script", n): bench_script_base(n) for n in range(len(BENCH_SCRIPTS))})
    rng = random.Random(4242)
    files, expected = [], []
    for i in range(count):
        cjk = i == count // 2
        family, fixed, ascent, descent, bold = bench_family(i, rng, cjk, kind)
        if kind == "scripts" and not cjk and i % 7:
            tables, template = bases[("script", fixed)]
            fixed = False
        else:
            tables, template = bases["cjk" if cjk else fixed]
        data, style = bench_font(tables, family, ascent, descent, bold)
        if i < 2 or (fixed and i < 20) or cjk:
            check_bench_font(data, family, ascent, descent, bold)
        sub = "%03d" % (i // BENCH_FILES_PER_DIR)
        file_name = "Bench%05d.ttf" % i
        rel = "system/%s/%s" % (sub, file_name)
        if i % BENCH_FILES_PER_DIR == 0:
            os.makedirs(os.path.join(stage, "system", sub))
        write_bytes(os.path.join(stage, rel), data)
        face = dict(template, family=family, style=style, bold=bold, weight=700 if bold else 400,
                    ascent=ascent, descent=descent,
                    postscriptName="%s-%s" % (bench_stem(family), style))
        files.append(file_record(rel, "system", data, [face]))
        expected.append((family, style, os.path.join(final, rel)))
    with open(os.path.join(stage, "fonts.conf"), "w", encoding="utf-8") as f:
        f.write(fonts_conf(final))
    return files, expected

# --- typography fonts -----------------------------------------------------
#
# Faces for the feature and axis panel, in typography/, outside the fontconfig folder: tests
# install the ones they need. Fixture Features has liga (f i), smcp, ss01 with a name of its own
# and kern; Fixture Variable is built from two masters with a wght axis and three named
# instances; Fixture Plain has no layout tables and no axes; Fixture Bad Gsub and Fixture Bad
# Fvar are the first two with their GSUB or fvar table damaged (offsets and counts that run far
# past the table's end).

TYPO_CHARS = [0x20] + list(range(0x41, 0x5B)) + list(range(0x61, 0x7B))
TYPO_SS01_NAME = "Round Forms"
TYPO_INSTANCES = [("Thin", 100), ("Regular", 400), ("Black", 900)]


def typo_box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def typo_glyph(kind, stem):
    """A glyph of one or two boxes; each kind of glyph has its own shape, the stem its weight."""
    pen = TTGlyphPen(None)
    if kind == "space" or kind == ".notdef-empty":
        return pen.glyph()
    if kind == ".notdef":
        typo_box(pen, 50, 0, 450, 700)
    elif kind == "sc":          # small capital: a low wide block
        typo_box(pen, 40, 0, 560, 480)
    elif kind == "ss01":        # the stylistic set's form: a tall thin post and a cap
        typo_box(pen, 250, 0, 250 + stem, 750)
        typo_box(pen, 100, 650, 500, 750)
    elif kind == "lig":         # f_i: one long bar
        typo_box(pen, 40, 300, 960, 300 + stem)
    elif kind == "upper":
        typo_box(pen, 60, 0, 60 + stem, 700)
        typo_box(pen, 60, 700 - stem, 540, 700)
    else:                       # lower case: a stem and a foot
        typo_box(pen, 80, 0, 80 + stem, 500)
        typo_box(pen, 80, 0, 420, stem)
    return pen.glyph()


def typo_font(family, ps_stem, stem=80, features=None, style="Regular", weight=400):
    names = {cp: "space" if cp == 0x20 else chr(cp) for cp in TYPO_CHARS}
    order = [".notdef"] + [names[cp] for cp in TYPO_CHARS]
    extra = {}
    if features:
        for cp in range(0x61, 0x7B):
            extra[names[cp] + ".sc"] = "sc"
        extra["a.ss01"] = "ss01"
        extra["f_i"] = "lig"
    order += sorted(extra)
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(names)
    glyphs, metrics = {}, {}
    for name in order:
        if name == ".notdef":
            kind = ".notdef"
        elif name in extra:
            kind = extra[name]
        elif name == "space":
            kind = "space"
        else:
            cp = next(c for c, n in names.items() if n == name)
            kind = "upper" if cp < 0x61 else "lower"
        glyphs[name] = typo_glyph(kind, stem)
        xs = [x for x, _ in glyphs[name].coordinates] if glyphs[name].numberOfContours else [0]
        metrics[name] = (1000 if kind == "lig" else 600, min(xs))
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    ps = "%s-%s" % (ps_stem, style)
    fb.setupNameTable({"familyName": family, "styleName": style,
                       "uniqueFontIdentifier": "1.000;%s;%s" % (VENDOR_ID, ps),
                       "fullName": family if style == "Regular" else family + " " + style,
                       "version": "Version 1.000", "psName": ps}, mac=False)
    fb.setupOS2(version=4, usWeightClass=weight, fsType=0, achVendID=VENDOR_ID,
                fsSelection=FS_USE_TYPO_METRICS | FS_REGULAR,
                sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0,
                usWinAscent=800, usWinDescent=200, sxHeight=500, sCapHeight=700)
    fb.setupPost()
    if features:
        fb.addOpenTypeFeatures(features)
    return fb.font


TYPO_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature liga { sub f i by f_i; } liga;
feature smcp { %s } smcp;
feature ss01 { featureNames { name "%s"; }; sub a by a.ss01; } ss01;
feature kern { pos A V -120; } kern;
""" % (" ".join("sub %s by %s.sc;" % (chr(c), chr(c)) for c in range(0x61, 0x7B)),
       TYPO_SS01_NAME)


def typo_variable_font(family="Fixture Variable", ps_stem="FixtureVariable", features=None):
    from fontTools.designspaceLib import (AxisDescriptor, DesignSpaceDocument,
                                          InstanceDescriptor, SourceDescriptor)
    from fontTools import varLib
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 100, 100, 900
    doc.addAxis(axis)
    for weight, stem in ((100, 30), (900, 260)):
        source = SourceDescriptor()
        source.font = typo_font(family, ps_stem, stem=stem, features=features,
                                style="Thin" if weight == 100 else "Black", weight=weight)
        source.location = {"Weight": weight}
        source.familyName = family
        doc.addSource(source)
    for style, weight in TYPO_INSTANCES:
        instance = InstanceDescriptor()
        instance.familyName = family
        instance.styleName = style
        instance.location = {"Weight": weight}
        doc.addInstance(instance)
    font, _, _ = varLib.build(doc)
    return font


def typo_table_offset(data, tag):
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        record = 12 + 16 * i
        if data[record:record + 4] == tag:
            return struct.unpack(">II", data[record + 8:record + 16])
    raise KeyError(tag)


def typo_damaged(data, tag, patches):
    """data with bytes of table tag replaced: patches maps offsets in the table to bytes."""
    out = bytearray(data)
    start, length = typo_table_offset(data, tag)
    for at, value in patches.items():
        assert at + len(value) <= length
        out[start + at:start + at + len(value)] = value
    return bytes(out)


def write_typography_fonts(folder):
    os.makedirs(folder, exist_ok=True)
    features = compile_font(typo_font("Fixture Features", "FixtureFeatures",
                                      features=TYPO_FEATURES))
    variable = compile_font(typo_variable_font())
    # GSUB: the feature and lookup lists point far past the table, and the script list counts
    # more scripts than any table holds.
    bad_gsub = typo_damaged(
        compile_font(typo_font("Fixture Bad Gsub", "FixtureBadGsub", features=TYPO_FEATURES)),
        b"GSUB", {4: b"\x7f\xf0", 6: b"\xff\xf0", 8: b"\xff\xfe"})
    # fvar: an axis and instance count of tens of thousands, the axes' offset past the table.
    bad_fvar = typo_damaged(compile_font(typo_variable_font("Fixture Bad Fvar", "FixtureBadFvar")), b"fvar",
                            {4: b"\xff\xf0", 8: b"\x7f\xff", 12: b"\x7f\xff"})
    for name, data in (("FixtureFeatures.ttf", features),
                       ("FixtureVariable.ttf", variable),
                       ("FixturePlain.ttf", compile_font(typo_font("Fixture Plain",
                                                                   "FixturePlain"))),
                       ("FixtureBadGsub.ttf", bad_gsub),
                       # An axis and features together, for the guide's picture of the panel.
                       ("FixtureVariableFeatures.ttf",
                        compile_font(typo_variable_font("Fixture Variable Features",
                                                        "FixtureVariableFeatures",
                                                        features=TYPO_FEATURES))),
                       ("FixtureBadFvar.ttf", bad_fvar)):
        write_bytes(os.path.join(folder, name), data)


# --- font doctor set ------------------------------------------------------
#
# Files for the font doctor, in doctor/ with a fontconfig file of its own (doctor/fonts.conf), so
# that no other test sees them: one file of each finding the doctor knows, beside files with
# nothing wrong. doctor/fonts/ is also the folder whose skipped files the doctor reports.

def doctor_face(family, stem, version=1, style="Regular", suffix="", features=None):
    face = regular(family, stem, style=style, chars=list(range(0x20, 0x7F)), unique_suffix=suffix)
    font = build_face(face)
    font["head"].fontRevision = float(version)
    font["name"].setName("Version %d.000" % version, 5, 3, 1, 0x409)
    if features:
        from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
        addOpenTypeFeaturesFromString(font, features)
    return compile_font(font)


def doctor_variable_font(family, stem):
    """A variable font (wght 400 to 700) with the named instances Regular and Bold."""
    from fontTools.designspaceLib import (AxisDescriptor, DesignSpaceDocument,
                                          InstanceDescriptor, SourceDescriptor)
    from fontTools import varLib
    chars = list(range(0x41, 0x5B))
    names = [".notdef"] + [glyph_name(cp) for cp in chars]
    masters = []
    for weight, width in ((400, 600), (700, 700)):
        fb = FontBuilder(UNITS_PER_EM, isTTF=True)
        fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
        fb.setupGlyphOrder(names)
        fb.setupCharacterMap({cp: glyph_name(cp) for cp in chars})
        fb.setupGlyf({name: box_glyph(width, 700) for name in names})
        fb.setupHorizontalMetrics({name: (width, 50) for name in names})
        fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
        fb.setupNameTable(name_strings(regular(family, stem)), mac=False)
        fb.setupOS2(version=4, usWeightClass=weight, achVendID=VENDOR_ID,
                    fsSelection=FS_REGULAR | FS_USE_TYPO_METRICS, sTypoAscender=800,
                    sTypoDescender=-200, sTypoLineGap=0, usWinAscent=800, usWinDescent=200)
        fb.setupPost()
        masters.append(fb.font)
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 400, 400, 700
    doc.addAxis(axis)
    for font, weight in zip(masters, (400, 700)):
        source = SourceDescriptor()
        source.font, source.location = font, {"Weight": weight}
        doc.addSource(source)
    for style, weight in (("Regular", 400), ("Bold", 700)):
        instance = InstanceDescriptor()
        instance.familyName, instance.styleName = family, style
        instance.location = {"Weight": weight}
        doc.addInstance(instance)
    variable, _, _ = varLib.build(doc)
    return compile_font(variable)


def broken_gsub(data):
    """The font with its GSUB lookup list moved past the table's end: FreeType and fontconfig
    still open it, the OpenType validator refuses it."""
    font = TTFont(io.BytesIO(data))
    entry = font.reader.tables["GSUB"]
    out = bytearray(data)
    struct.pack_into(">H", out, entry.offset + 8, entry.length + 0x100)
    return bytes(out)


DOCTOR_LIGATURE = "feature liga { sub uni0041 uni0042 by uni0043; } liga;"


def doctor_files():
    copy = doctor_face("Doctor Copy", "DoctorCopy")
    return [
        # One file in two folders, byte for byte.
        ("a/DoctorCopy.ttf", copy),
        ("b/DoctorCopy.ttf", copy),
        # The same font saved again under another file name: other bytes, one PostScript name.
        ("DoctorRenamed.ttf", doctor_face("Doctor Renamed", "DoctorRenamed")),
        ("DoctorRenamedCopy.ttf", doctor_face("Doctor Renamed", "DoctorRenamed",
                                              suffix=" (saved again)")),
        # Version 1 beside version 2 of one font.
        ("DoctorVersionedOld.ttf", doctor_face("Doctor Versioned", "DoctorVersioned", 1)),
        ("DoctorVersioned.ttf", doctor_face("Doctor Versioned", "DoctorVersioned", 2)),
        # One family and style under two PostScript names.
        ("DoctorTwin.ttf", doctor_face("Doctor Twin", "DoctorTwin")),
        ("DoctorTwinOther.ttf", doctor_face("Doctor Twin", "DoctorTwinOther")),
        # A variable font and a static file of its family.
        ("DoctorFlexVF.ttf", doctor_variable_font("Doctor Flex", "DoctorFlex")),
        ("DoctorFlex-Bold.ttf", doctor_face("Doctor Flex", "DoctorFlexStatic", style="Bold")),
        # Damaged: cut where FreeType cannot open it (fontconfig skips it), cut where the
        # directory still opens but the tables are gone, and a GSUB the validator refuses.
        ("DoctorTruncated.ttf", truncated_font()),
        ("DoctorCut.ttf", doctor_face("Doctor Cut", "DoctorCut")[:2000]),
        ("DoctorBrokenGsub.ttf", broken_gsub(doctor_face("Doctor Broken Gsub", "DoctorBrokenGsub",
                                                         features=DOCTOR_LIGATURE))),
        # Nothing wrong: a healthy GSUB, a plain font.
        ("DoctorFeatures.ttf", doctor_face("Doctor Features", "DoctorFeatures",
                                           features=DOCTOR_LIGATURE)),
        ("DoctorPlain.ttf", doctor_face("Doctor Plain", "DoctorPlain")),
        # A web font, which FreeType unpacks into a stream of its own.
        ("DoctorWeb.woff", as_woff(doctor_face("Doctor Web", "DoctorWeb"))),
    ]


def as_woff(data):
    font = TTFont(io.BytesIO(data))
    font.flavor = "woff"
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def write_doctor_files(stage, final):
    root = os.path.join(stage, "doctor")
    for rel, data in doctor_files():
        os.makedirs(os.path.dirname(os.path.join(root, "fonts", rel)), exist_ok=True)
        write_bytes(os.path.join(root, "fonts", rel), data)
    os.makedirs(os.path.join(root, "fccache"))
    final_root = os.path.join(final, "doctor")
    with open(os.path.join(root, "fonts.conf"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n'
                '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                '<!-- Generated by tools/make_fonts.py: the font doctor\'s fixtures. -->\n'
                '<fontconfig>\n'
                '  <dir>%s</dir>\n'
                '  <cachedir>%s</cachedir>\n'
                '  <config><rescan><int>0</int></rescan></config>\n'
                '  <include ignore_missing="yes" prefix="xdg">fontconfig/conf.d</include>\n'
                '</fontconfig>\n' % (escape(os.path.join(final_root, "fonts")),
                                      escape(os.path.join(final_root, "fccache"))))


def warm_doctor_cache(final):
    if shutil.which("fc-cache"):
        subprocess.run(["fc-cache", "-f"], env=fc_env(os.path.join(final, "doctor")),
                       check=True, capture_output=True)


# --- similar-font ranking ----------------------------------------------------
#
# Families of one category (sans serif by the classification rule) whose OS/2 and post figures
# are chosen, for the ranking of similar fonts. They live in similar/, outside the fontconfig
# folder, so no other test sees them. Each row: file, family, usWeightClass, usWidthClass,
# xAvgCharWidth added to the built one, sxHeight, sCapHeight, post italicAngle. The two twins
# have the base's figures exactly, so they tie with it and with each other.
SIMILAR_FONTS = [
    ("RankBase.ttf", "Fixture Rank Base", 400, 5, 0, 480, 560, 0.0),
    ("RankTwinZulu.ttf", "Fixture Rank Twin Zulu", 400, 5, 0, 480, 560, 0.0),
    ("RankTwinAlpha.ttf", "Fixture Rank Twin Alpha", 400, 5, 0, 480, 560, 0.0),
    ("RankLight.ttf", "Fixture Rank Light", 300, 5, 0, 480, 560, 0.0),
    ("RankSemibold.ttf", "Fixture Rank Semibold", 600, 5, 0, 480, 560, 0.0),
    ("RankSlanted.ttf", "Fixture Rank Slanted", 400, 5, 0, 480, 560, -12.0),
    ("RankTallX.ttf", "Fixture Rank Tall X", 400, 5, 0, 560, 560, 0.0),
    ("RankWide.ttf", "Fixture Rank Wide", 400, 7, 100, 480, 560, 0.0),
    ("RankBoldWide.ttf", "Fixture Rank Bold Wide", 700, 7, 100, 480, 560, 0.0),
]


def write_similar_fonts(stage):
    os.makedirs(os.path.join(stage, "similar"))
    files = []
    for file_name, family, weight, width, wider, x_height, cap_height, angle in SIMILAR_FONTS:
        face = regular(family, family.replace(" ", ""))
        font = build_face(face)
        os2 = font["OS/2"]
        os2.usWeightClass, os2.usWidthClass = weight, width
        os2.xAvgCharWidth += wider
        os2.sxHeight, os2.sCapHeight = x_height, cap_height
        font["post"].italicAngle = angle
        data = compile_font(font)
        check = TTFont(io.BytesIO(data))
        got = (check["OS/2"].usWeightClass, check["OS/2"].usWidthClass, check["OS/2"].sxHeight,
               check["OS/2"].sCapHeight, check["post"].italicAngle)
        if got != (weight, width, x_height, cap_height, angle):
            raise SystemExit("make_fonts: similar-ranking font %s is wrong: %r" % (file_name, got))
        write_bytes(os.path.join(stage, "similar", file_name), data)
        record = face_record(face, 0, check)
        record.update(weightClass=weight, widthClass=width, xHeight=x_height,
                      capHeight=cap_height, italicAngle=angle)
        files.append(file_record("similar/" + file_name, "similar", data, [record]))
    return files


# --- appearance ---------------------------------------------------------------
#
# Faces whose glyphs look like letters, for measuring how faces look. They live in appearance/,
# outside the fontconfig folder, so no other test sees them. Letters are drawn from straight
# strokes: stems, bars, rings and diagonals. Fixture Look Sans and Fixture Look Twin are one
# design under two names (the same outlines and advances); Fixture Look Serif is Look Sans with
# slabs at the feet and heads of its stems (the same stems and advances); Fixture Look Wide is a
# heavier, wider sans; Fixture Look Mono gives every glyph one advance; Fixture Look Hebrew has
# Hebrew letters only; Fixture Look Symbols has arrows and no letters.

LOOK_XH, LOOK_CAP, LOOK_ASC, LOOK_DESC = 500, 700, 740, -200


def look_advance(ch, style):
    if style["mono"]:
        return 600
    base = {"i": 260, "l": 260, "j": 280, "m": 820, "w": 760, "M": 860, "W": 940, "I": 300,
            "f": 320, "t": 340, "r": 360}.get(ch)
    if base is None:
        base = 540 if ch.islower() else 680
        base += (ord(ch) * 37) % 5 * 20
    return round(base * style["wide"])


def look_strokes(ch, w, style):
    """Contours of one letter drawn in a box w wide, as point lists (clockwise: filled)."""
    S, T = style["stem"], style["bar"]
    xh, cap, asc, desc = LOOK_XH, LOOK_CAP, LOOK_ASC, LOOK_DESC
    stems, bars, rings, quads = [], [], [], []

    def stem(x, y0, y1):
        stems.append((x, y0, x + S, y1))

    def bar(x0, x1, y):
        bars.append((x0, y - T, x1, y))

    def ring(x0, y0, x1, y1):
        rings.append((x0, y0, x1, y1))

    def diagonal(x0, y0, x1, y1):
        quads.append([(x0, y0), (x1 - S, y1), (x1, y1), (x0 + S, y0)])

    mid = w // 2 - S // 2
    if ch == "l":
        stem(mid, 0, asc)
    elif ch == "i":
        stem(mid, 0, xh)
        bars.append((mid, xh + 90, mid + S, xh + 90 + S))
    elif ch == "n":
        stem(0, 0, xh)
        stem(w - S, 0, xh - T)
        bar(0, w, xh)
    elif ch == "m":
        stem(0, 0, xh)
        stem(w // 2 - S // 2, 0, xh - T)
        stem(w - S, 0, xh - T)
        bar(0, w, xh)
    elif ch == "H":
        stem(0, 0, cap)
        stem(w - S, 0, cap)
        bar(0, w, cap // 2 + T // 2)
    elif ch == "o":
        ring(0, 0, w, xh)
    elif ch == "O":
        ring(0, 0, w, cap)
    elif ch == "Q":
        ring(0, 0, w, cap)
        diagonal(w // 2, -120, w, 60)
    elif ch == "c":
        stems.append((0, 0, S, xh))
        bar(0, w, xh)
        bar(0, w, T)
    elif ch == "e":
        stem(0, 0, xh)
        stem(w - S, xh // 2, xh)
        bar(0, w, xh)
        bar(0, w, xh // 2 + T // 2)
        bar(0, w, T)
    elif ch == "a":
        stem(w - S, 0, xh)
        bar(0, w, xh)
        ring(0, 0, w, xh // 2 + T)
    elif ch == "g":
        ring(0, 0, w, xh)
        stem(w - S, desc, xh)
        bar(0, w, desc + T)
    elif ch == "s":
        bar(0, w, xh)
        bar(0, w, xh // 2 + T // 2)
        bar(0, w, T)
        stem(0, xh // 2, xh)
        stem(w - S, 0, xh // 2)
    elif ch == "t":
        stem(mid, 0, round(asc * 0.85))
        bar(0, w, xh)
    elif ch == "x":
        diagonal(0, 0, w, xh)
        quads.append([(w - S, 0), (0, xh), (S, xh), (w, 0)])
    elif ch == "R":
        stem(0, 0, cap)
        ring(0, cap // 2, w, cap)
        diagonal(w // 3, 0, w, cap // 2)
    elif 0x5D0 <= ord(ch) <= 0x5EA:  # Hebrew: hanging strokes of varying shape
        k = ord(ch) % 4
        bar(0, w, xh)
        stem(w - S, 0, xh)
        if k:
            bar(0, w, T)
        if k > 1:
            diagonal(0, 0, w // 2, xh)
    elif 0x2190 <= ord(ch) <= 0x21FF:  # arrows
        bar(0, w, 300 + T // 2)
        quads.append([(w - 200, 150), (w - 200, 450), (w, 300), (w, 300)])
    elif ch.isupper():
        stem(0, 0, cap)
        bar(0, w, cap)
        if ord(ch) % 2:
            stem(w - S, 0, cap)
    else:
        stem(0, 0, xh if ord(ch) % 3 else asc)
        bar(0, w, xh)
        stem(w - S, 0 if ord(ch) % 2 else desc, xh)

    contours = []
    if style["serif"]:
        F, H = style["slab"], style["slab_height"]
        for x0, y0, x1, y1 in stems:
            if y0 == 0:
                contours.append([(x0 - F, 0), (x0 - F, H), (x1 + F, H), (x1 + F, 0)])
            if y1 in (xh, cap, asc):
                contours.append([(x0 - F, y1 - H), (x0 - F, y1), (x1 + F, y1), (x1 + F, y1 - H)])
    for x0, y0, x1, y1 in stems + bars:
        contours.append([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])
    for x0, y0, x1, y1 in rings:
        contours.append([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])
        contours.append([(x0 + S, y0 + T), (x1 - S, y0 + T), (x1 - S, y1 - T), (x0 + S, y1 - T)])
    contours.extend(quads)
    return contours


LOOK_LATIN = [ord(c) for c in "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"]
LOOK_HEBREW = list(range(0x5D0, 0x5EB))
LOOK_ARROWS = list(range(0x2190, 0x219A))
LOOK_SANS = dict(stem=80, bar=70, wide=1.0, mono=False, serif=False)
LOOK_FONTS = [
    ("FixtureLookSans.ttf", "Fixture Look Sans", LOOK_LATIN, LOOK_SANS),
    ("FixtureLookTwin.ttf", "Fixture Look Twin", LOOK_LATIN, LOOK_SANS),
    ("FixtureLookSerif.ttf", "Fixture Look Serif", LOOK_LATIN,
     dict(LOOK_SANS, serif=True, slab=55, slab_height=35)),
    ("FixtureLookWide.ttf", "Fixture Look Wide", LOOK_LATIN, dict(LOOK_SANS, stem=130, wide=1.3)),
    ("FixtureLookMono.ttf", "Fixture Look Mono", LOOK_LATIN, dict(LOOK_SANS, mono=True)),
    ("FixtureLookHebrew.ttf", "Fixture Look Hebrew", LOOK_HEBREW, LOOK_SANS),
    ("FixtureLookSymbols.ttf", "Fixture Look Symbols", LOOK_ARROWS, LOOK_SANS),
]


def look_font(family, chars, style):
    face = regular(family, family.replace(" ", ""), 900, 250, fixed_pitch=style["mono"])
    order = [".notdef", "space"] + [glyph_name(cp) for cp in chars]
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder(order)
    cmap = {cp: glyph_name(cp) for cp in chars}
    cmap[0x20] = "space"
    fb.setupCharacterMap(cmap)
    glyphs, metrics = {}, {}
    for name, cp in zip(order, [None, 0x20] + chars):
        advance = 600 if style["mono"] else 500 if cp is None else 260 if cp == 0x20 \
            else look_advance(chr(cp), style)
        sb = 60
        contours = [] if cp in (None, 0x20) else \
            [[(x + sb, y) for x, y in c] for c in look_strokes(chr(cp), advance - 2 * sb, style)]
        pen = TTGlyphPen(None)
        draw(pen, contours, reverse=False)
        glyphs[name] = pen.glyph()
        xs = [x for c in contours for x, _ in c]
        metrics[name] = (advance, min(xs) if xs else 0)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=face.ascent, descent=-face.descent, lineGap=0)
    fb.setupNameTable(name_strings(face), mac=False)
    panose = Panose()
    for field_name in ("bSerifStyle", "bWeight", "bContrast", "bStrokeVariation",
                       "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(panose, field_name, 0)
    panose.bFamilyType = 2
    panose.bProportion = 9 if style["mono"] else 0
    fb.setupOS2(version=4, usWeightClass=400, fsType=0, panose=panose, achVendID=VENDOR_ID,
                fsSelection=FS_USE_TYPO_METRICS | FS_REGULAR,
                sTypoAscender=face.ascent, sTypoDescender=-face.descent, sTypoLineGap=0,
                usWinAscent=face.ascent, usWinDescent=face.descent,
                sxHeight=LOOK_XH, sCapHeight=LOOK_CAP)
    fb.setupPost(isFixedPitch=1 if style["mono"] else 0)
    return compile_font(fb.font)


def write_appearance_fonts(stage):
    os.makedirs(os.path.join(stage, "appearance"))
    for file_name, family, chars, style in LOOK_FONTS:
        write_bytes(os.path.join(stage, "appearance", file_name), look_font(family, chars, style))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Generate Quillary's fixture fonts.")
    parser.add_argument("--out", required=True, help="output folder (replaced as a whole)")
    parser.add_argument("--bench", type=int, metavar="N",
                        help="write N generated families for benchmarks instead of the fixture set")
    parser.add_argument("--kind", choices=["latin", "scripts", "prefix"], default="latin",
                        help="benchmark set: Latin names, names in six scripts besides Latin, "
                             "or Latin names that share a 13-character prefix")
    args = parser.parse_args(argv)
    if args.bench is not None:
        if not 1 <= args.bench <= 999999:
            parser.error("--bench wants a count from 1 to 999999")
        make_bench(args.bench, args.out, args.kind)
    else:
        make_fixtures(args.out)



# --- fonts with few entries, and specimen labels ------------------------------
#
# Faces with little to read, in metadata/ beside the other metadata fixtures: a colour bitmap
# face (CBDT/CBLC, one PNG strike, no outlines) and a Type 1 face (no name table, no OS/2),
# written as PFA text since fontTools writes no Type 1. In specimen/, outside the fontconfig
# folder, a face for the Chinese labels of specimen pages.

def colour_bitmap_font():
    """Fixture Bitmap's shape with its monochrome strike swapped for a CBDT strike of PNGs."""
    font = bitmap_font("Fixture Colour Bitmap", "FixtureColourBitmap", BITMAP_CHARS, ppem=2)
    del font["EBLC"], font["EBDT"]
    glyphs = [glyph_name(cp) for cp in BITMAP_CHARS]
    png = tiny_png().hex()
    metrics = ('<sbitLineMetrics direction="%s"><ascender value="2"/><descender value="0"/>'
               '<widthMax value="2"/><caretSlopeNumerator value="0"/>'
               '<caretSlopeDenominator value="0"/><caretOffset value="0"/>'
               '<minOriginSB value="0"/><minAdvanceSB value="0"/><maxBeforeBL value="2"/>'
               '<minAfterBL value="0"/><pad1 value="0"/><pad2 value="0"/></sbitLineMetrics>')
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<ttFont><CBLC><header version="3.0"/>'
           '<strike index="0"><bitmapSizeTable>%s%s<colorRef value="0"/>'
           '<startGlyphIndex value="1"/><endGlyphIndex value="%d"/><ppemX value="2"/>'
           '<ppemY value="2"/><bitDepth value="32"/><flags value="1"/></bitmapSizeTable>'
           '<eblc_index_sub_table_1 imageFormat="17" firstGlyphIndex="1" lastGlyphIndex="%d">'
           '%s</eblc_index_sub_table_1></strike></CBLC>'
           '<CBDT><header version="3.0"/><strikedata index="0">%s</strikedata></CBDT></ttFont>'
           % (metrics % "hori", metrics % "vert", len(glyphs), len(glyphs),
              "".join('<glyphLoc name="%s"/>' % g for g in glyphs),
              "".join('<cbdt_bitmap_format_17 name="%s"><SmallGlyphMetrics><height value="2"/>'
                      '<width value="2"/><BearingX value="0"/><BearingY value="2"/>'
                      '<Advance value="2"/></SmallGlyphMetrics><rawimagedata>%s</rawimagedata>'
                      '</cbdt_bitmap_format_17>' % (g, png) for g in glyphs)))
    font.importXML(io.StringIO(xml))
    return font


T1_EEXEC_KEY, T1_CHARSTRING_KEY = 55665, 4330


def type1_charstring(program):
    from fontTools.misc.eexec import encrypt
    from fontTools.misc.psCharStrings import T1CharString
    charstring = T1CharString(program=program)
    charstring.compile()
    return encrypt(b"\0\0\0\0" + charstring.bytecode, T1_CHARSTRING_KEY)[0]


def type1_font():
    """A PFA Type 1 font, Fixture Type One: .notdef and a square A, and nothing more. No
    FontInfo entries beyond the family name, so no version, designer, copyright or fsType."""
    from fontTools.misc.eexec import encrypt
    glyphs = {
        ".notdef": type1_charstring([0, 500, "hsbw", "endchar"]),
        "A": type1_charstring([50, 600, "hsbw", 0, 0, "rmoveto", 0, 700, "rlineto",
                               500, 0, "rlineto", 0, -700, "rlineto", "closepath", "endchar"]),
    }
    private = b"".join([
        b"\0\0\0\0dup /Private 8 dict dup begin\n",
        b"/RD {string currentfile exch readstring pop} executeonly def\n",
        b"/ND {noaccess def} executeonly def\n",
        b"/NP {noaccess put} executeonly def\n",
        b"/BlueValues [] def\n/MinFeature {16 16} def\n/password 5839 def\n",
        b"/Subrs 0 array\nND\n",
        b"2 index /CharStrings %d dict dup begin\n" % len(glyphs),
    ] + [b"/%s %d RD %s ND\n" % (name.encode(), len(data), data) for name, data in glyphs.items()]
      + [b"end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n",
         b"mark currentfile closefile\n"])
    cipher = encrypt(private, T1_EEXEC_KEY)[0].hex()
    clear = (b"%!PS-AdobeFont-1.0: FixtureTypeOne 001.000\n"
             b"11 dict begin\n"
             b"/FontInfo 1 dict dup begin\n/FamilyName (Fixture Type One) readonly def\n"
             b"end readonly def\n"
             b"/FontName /FixtureTypeOne def\n/Encoding StandardEncoding def\n"
             b"/PaintType 0 def\n/FontType 1 def\n"
             b"/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
             b"/FontBBox {0 0 600 700} readonly def\n"
             b"currentdict end\ncurrentfile eexec\n")
    lines = b"\n".join(cipher[i:i + 64].encode() for i in range(0, len(cipher), 64))
    return clear + lines + b"\n" + (b"0" * 64 + b"\n") * 8 + b"cleartomark\n"


# The Chinese labels of a specimen page, each character its own glyph (so that a PDF maps every
# glyph back to its character), and no Latin letters: a label is then drawn in two faces.
SPECIMEN_LABELS = "版本格式嵌入许可安装特性轴样张"


def write_few_entry_fonts(stage):
    folder = os.path.join(stage, "metadata")
    write_bytes(os.path.join(folder, "FixtureColourBitmap.ttf"),
                compile_font(colour_bitmap_font()))
    write_bytes(os.path.join(folder, "FixtureTypeOne.pfa"), type1_font())
    os.makedirs(os.path.join(stage, "specimen"))
    labels = regular("Fixture Labels", "FixtureLabels", 880, 120,
                     chars=[0x20] + sorted({ord(c) for c in SPECIMEN_LABELS}))
    write_bytes(os.path.join(stage, "specimen", "FixtureLabels.ttf"),
                compile_font(build_face(labels)))
    # The labels with Latin letters, once with CFF outlines (as an interface font of a Chinese
    # desktop may have) and once with TrueType outlines.
    label_chars = sorted({ord(c) for c in SPECIMEN_LABELS})
    write_bytes(os.path.join(stage, "specimen", "FixtureLabelsCFF.otf"),
                compile_font(build_face(regular("Fixture Labels CFF", "FixtureLabelsCFF", 880, 120,
                                                chars=LATIN + label_chars, cff=True))))
    write_bytes(os.path.join(stage, "specimen", "FixtureLabelsLatin.ttf"),
                compile_font(build_face(regular("Fixture Labels Latin", "FixtureLabelsLatin",
                                                880, 120, chars=LATIN + label_chars))))



# --- glyph inspector set --------------------------------------------------
#
# Faces for the glyph inspector, in glyphs/, outside the fontconfig folder: Fixture Glyphs has
# an unencoded alternate "a.alt" that both ss01 and smcp reach, a round glyph of quadratic curves
# (U+25CB), an unencoded glyph "far" with one contour beyond 32 ems, and two unencoded glyphs
# whose post names are made the same ("dupa" twice), and an unencoded glyph "broken" whose second
# contour is made to end before its first. Fixture Glyphs No Names is the same face
# with a post table that names no glyph. glyphs/outlines.json holds what fontTools reads of
# their outlines and figures, and of Fixture Variable's "A" and "a" at two weights, for the
# tests to compare the inspector's reading with.

GLYPH_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature ss01 { featureNames { name "Alternate a"; }; sub a by a.alt; } ss01;
feature smcp { sub a by a.alt; } smcp;
"""
GLYPH_RING = 0x25CB
GLYPH_WEIGHTS = (100, 900)


def glyph_ring():
    pen = TTGlyphPen(None)
    pen.moveTo((300, 0))
    pen.qCurveTo((100, 0), (100, 350))
    pen.qCurveTo((100, 700), (300, 700))
    pen.qCurveTo((500, 700), (500, 350))
    pen.qCurveTo((500, 0), (300, 0))
    pen.closePath()
    # The inner contour: all four points off the curve, as TrueType allows.
    pen.qCurveTo((200, 100), (200, 600), (400, 600), (400, 100), None)
    pen.closePath()
    return pen.glyph()


def glyph_far():
    pen = TTGlyphPen(None)
    typo_box(pen, 100, 0, 500, 500)
    typo_box(pen, 32500, 0, 32700, 200)
    return pen.glyph()


def glyphs_font(family, ps_stem, post_names=True):
    names = {cp: "space" if cp == 0x20 else chr(cp) for cp in TYPO_CHARS}
    names[GLYPH_RING] = "ring"
    order = [".notdef"] + [names[cp] for cp in TYPO_CHARS] + ["ring", "a.alt", "far",
                                                             "dupa", "dupb", "broken"]
    glyphs = {}
    for name in order:
        if name == ".notdef":
            glyphs[name] = typo_glyph(".notdef", 80)
        elif name == "space":
            glyphs[name] = typo_glyph("space", 80)
        elif name == "ring":
            glyphs[name] = glyph_ring()
        elif name == "far":
            glyphs[name] = glyph_far()
        elif name == "broken":
            pen = TTGlyphPen(None)
            typo_box(pen, 100, 0, 500, 500)
            typo_box(pen, 200, 100, 400, 400)
            glyphs[name] = pen.glyph()
        elif name == "a.alt":
            glyphs[name] = typo_glyph("ss01", 80)
        elif name in ("dupa", "dupb"):
            glyphs[name] = typo_glyph("sc", 80)
        else:
            glyphs[name] = typo_glyph("upper" if name.isupper() else "lower", 80)
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(names)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        g = glyphs[name]
        xs = [x for x, _ in g.coordinates] if g.numberOfContours else [0]
        metrics[name] = (600, min(xs))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    ps = "%s-Regular" % ps_stem
    fb.setupNameTable({"familyName": family, "styleName": "Regular",
                       "uniqueFontIdentifier": "1.000;%s;%s" % (VENDOR_ID, ps),
                       "fullName": family, "version": "Version 1.000", "psName": ps}, mac=False)
    fb.setupOS2(version=4, usWeightClass=400, fsType=0, achVendID=VENDOR_ID,
                fsSelection=FS_USE_TYPO_METRICS | FS_REGULAR,
                sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0,
                usWinAscent=800, usWinDescent=200, sxHeight=500, sCapHeight=700)
    fb.setupPost(keepGlyphNames=post_names)
    fb.addOpenTypeFeatures(GLYPH_FEATURES)
    return fb.font


def glyphs_cff_font():
    """A CFF face whose "A" is a drop of two cubic curves."""
    fb = FontBuilder(UNITS_PER_EM, isTTF=False)
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    fb.setupGlyphOrder([".notdef", "A"])
    fb.setupCharacterMap({0x41: "A"})
    charstrings = {}
    for name in (".notdef", "A"):
        pen = T2CharStringPen(600, None)
        if name == "A":
            pen.moveTo((300, 0))
            pen.curveTo((100, 0), (100, 700), (300, 700))
            pen.curveTo((500, 700), (500, 0), (300, 0))
            pen.closePath()
        charstrings[name] = pen.getCharString()
    fb.setupCFF("FixtureGlyphsCFF-Regular", {"FullName": "Fixture Glyphs CFF"}, charstrings, {})
    fb.setupHorizontalMetrics({".notdef": (600, 0), "A": (600, 100)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture Glyphs CFF", "styleName": "Regular"}, mac=False)
    fb.setupOS2(achVendID=VENDOR_ID, fsType=0, usWinAscent=800, usWinDescent=200,
                sTypoAscender=800, sTypoDescender=-200)
    fb.setupPost()
    return fb.font


def outline_record(font, name):
    glyf = font["glyf"]
    glyph = glyf[name]
    coords, ends, flags = glyph.getCoordinates(glyf)
    advance, lsb = font["hmtx"][name]
    glyph.recalcBounds(glyf)
    bounds = ([glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax] if glyph.numberOfContours
              else None)
    return {"gid": font.getGlyphID(name),
            "points": [[int(x), int(y), bool(f & 1)] for (x, y), f in zip(coords, flags)],
            "ends": list(ends), "advance": advance, "lsb": lsb, "bounds": bounds}


def font_glyph_id(data, name):
    return TTFont(io.BytesIO(data)).getGlyphID(name)


def broken_contours(data, glyph_id):
    """data with the glyph's second contour ending before its first (endPtsOfContours 7, 3)."""
    font = TTFont(io.BytesIO(data))
    long_loca = font["head"].indexToLocFormat == 1
    loca_start, _ = typo_table_offset(data, b"loca")
    glyf_start, _ = typo_table_offset(data, b"glyf")
    if long_loca:
        offset = struct.unpack(">I", data[loca_start + 4 * glyph_id:loca_start + 4 * glyph_id + 4])[0]
    else:
        offset = 2 * struct.unpack(">H", data[loca_start + 2 * glyph_id:loca_start + 2 * glyph_id + 2])[0]
    at = glyf_start + offset
    assert struct.unpack(">hHH", data[at:at + 2] + data[at + 10:at + 14]) == (2, 3, 7)
    return data[:at + 10] + struct.pack(">HH", 7, 3) + data[at + 14:]


def write_glyph_fonts(folder):
    from fontTools.varLib import instancer
    os.makedirs(folder, exist_ok=True)
    data = compile_font(glyphs_font("Fixture Glyphs", "FixtureGlyphs"))
    # The post table's string "dupb" becomes "dupa": two glyphs then share one name.
    start, length = typo_table_offset(data, b"post")
    post = data[start:start + length]
    assert post.count(b"\x04dupb") == 1
    data = data[:start] + post.replace(b"\x04dupb", b"\x04dupa") + data[start + length:]
    data = broken_contours(data, font_glyph_id(data, "broken"))
    write_bytes(os.path.join(folder, "FixtureGlyphs.ttf"), data)
    write_bytes(os.path.join(folder, "FixtureGlyphsNoNames.ttf"),
                compile_font(glyphs_font("Fixture Glyphs No Names", "FixtureGlyphsNoNames",
                                         post_names=False)))
    write_bytes(os.path.join(folder, "FixtureGlyphsCFF.otf"), compile_font(glyphs_cff_font()))
    font = TTFont(io.BytesIO(data))
    record = {"FixtureGlyphs.ttf": {name: outline_record(font, name)
                                    for name in font.getGlyphOrder() if name != "broken"}}
    variable = TTFont(io.BytesIO(compile_font(typo_variable_font())))
    for weight in GLYPH_WEIGHTS:
        instance = instancer.instantiateVariableFont(TTFont(io.BytesIO(compile_font(variable))),
                                                     {"wght": weight})
        record["FixtureVariable.ttf@%d" % weight] = {name: outline_record(instance, name)
                                                     for name in ("A", "a")}
    with open(os.path.join(folder, "outlines.json"), "w", encoding="utf-8") as f:
        json.dump(record, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
