#!/usr/bin/python3
"""Draw the bitmap artwork of Quillary.

Writes the 20x20 images the light style sheet refers to (qss/default/*.png)
and the Windows icon icons/logo.ico, whose shape is read from icons/logo.svg
so that the two logos cannot drift apart.

Only the Python standard library is used: shapes are turned into polygons,
filled by a scanline rasteriser (16 sub-rows per pixel, exact horizontal
coverage) and written as RGBA PNG with zlib.  Run it from anywhere:

    /usr/bin/python3 tools/draw_images.py
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SUBROWS = 16          # vertical samples per pixel row
CURVE_STEPS = 32      # line segments per cubic Bezier
CIRCLE_STEPS = 96     # line segments per full turn of a circle or arc


# --------------------------------------------------------------------------
# Colours

def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip('#')
    if len(h) == 3:
        h = ''.join(c * 2 for c in h)
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0,
            int(h[4:6], 16) / 255.0, alpha)


ACCENT = rgb('#00b688')          # checked states, the theme's green
WHITE = rgb('#ffffff')
BORDER = rgb('#b4bcc5')          # frame of an enabled, unchecked indicator
BORDER_OFF = rgb('#dce0e4')      # frame of a disabled, unchecked indicator
FILL_OFF = rgb('#f2f4f6')        # inside of a disabled indicator
CHECKED_OFF = rgb('#c3cad1')     # body of a disabled, checked indicator
ARROW = rgb('#707c88')           # small arrows, same grey as the icons


# --------------------------------------------------------------------------
# Geometry: everything becomes a list of closed polygons

def signed_area(poly):
    a = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def oriented(poly):
    """Same polygon, counter-clockwise in y-down coordinates, so that pieces
    filled together with the non-zero rule form a union, never a hole."""
    return poly if signed_area(poly) >= 0 else list(reversed(poly))


def circle(cx, cy, r, steps=CIRCLE_STEPS):
    return [(cx + r * math.cos(2 * math.pi * i / steps),
             cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def rounded_rect(x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    pts = []
    quarter = CIRCLE_STEPS // 4
    corners = ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0),
               (x + r, y + h - r, 90), (x + r, y + r, 180))
    for cx, cy, start in corners:
        for i in range(quarter + 1):
            a = math.radians(start + 90.0 * i / quarter)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stroke(points, width):
    """Outline of a polyline with round caps and joins, as polygons meant
    for the non-zero rule (one quad per segment, one disc per vertex)."""
    half = width / 2.0
    polys = [oriented(circle(x, y, half, 48)) for x, y in points]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
        polys.append(oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                               (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    return polys


def rotated(polys, quarter_turns, cx=10.0, cy=10.0):
    """Turn polygons clockwise (y down) about (cx, cy) in steps of 90 deg."""
    out = []
    for poly in polys:
        pts = poly
        for _ in range(quarter_turns % 4):
            pts = [(cx - (y - cy), cy + (x - cx)) for x, y in pts]
        out.append(pts)
    return out


# --------------------------------------------------------------------------
# A small reader of SVG path data (absolute M, L, H, V, C, A and Z), enough
# for the logo, which is written with exactly these commands.

_TOKEN = re.compile(r'[MLHVCAZmlhvcaz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?')


def _arc_points(x0, y0, rx, ry, phi_deg, large, sweep, x1, y1):
    """Endpoint-parameterised elliptical arc to points (SVG 1.1, F.6.5)."""
    if rx == 0 or ry == 0:
        return [(x1, y1)]
    rx, ry = abs(rx), abs(ry)
    phi = math.radians(phi_deg)
    cp, sp = math.cos(phi), math.sin(phi)
    dx, dy = (x0 - x1) / 2.0, (y0 - y1) / 2.0
    xp, yp = cp * dx + sp * dy, -sp * dx + cp * dy
    lam = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry)
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp
    den = rx * rx * yp * yp + ry * ry * xp * xp
    coef = math.sqrt(max(0.0, num / den)) if den else 0.0
    if large == sweep:
        coef = -coef
    cxp, cyp = coef * rx * yp / ry, -coef * ry * xp / rx
    cx = cp * cxp - sp * cyp + (x0 + x1) / 2.0
    cy = sp * cxp + cp * cyp + (y0 + y1) / 2.0

    def angle(ux, uy, vx, vy):
        return math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)

    t1 = angle(1, 0, (xp - cxp) / rx, (yp - cyp) / ry)
    dt = angle((xp - cxp) / rx, (yp - cyp) / ry, (-xp - cxp) / rx, (-yp - cyp) / ry)
    if not sweep and dt > 0:
        dt -= 2 * math.pi
    elif sweep and dt < 0:
        dt += 2 * math.pi
    steps = max(2, int(abs(dt) / (2 * math.pi) * CIRCLE_STEPS + 0.5))
    pts = []
    for i in range(1, steps + 1):
        t = t1 + dt * i / steps
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + cp * ex - sp * ey, cy + sp * ex + cp * ey))
    return pts


def parse_path(d):
    tokens = _TOKEN.findall(d)
    polys, current = [], []
    x = y = 0.0
    i, cmd = 0, None

    def num():
        nonlocal i
        value = float(tokens[i])
        i += 1
        return value

    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
        if cmd in 'mlhvcaz':
            raise ValueError('relative path commands are not supported: ' + cmd)
        if cmd == 'M':
            if len(current) > 2:
                polys.append(current)
            x, y = num(), num()
            current = [(x, y)]
            cmd = 'L'   # further pairs after M are line-to, as in SVG
        elif cmd == 'L':
            x, y = num(), num()
            current.append((x, y))
        elif cmd == 'H':
            x = num()
            current.append((x, y))
        elif cmd == 'V':
            y = num()
            current.append((x, y))
        elif cmd == 'C':
            c1x, c1y, c2x, c2y, ex, ey = (num() for _ in range(6))
            for s in range(1, CURVE_STEPS + 1):
                t = s / CURVE_STEPS
                u = 1 - t
                current.append((u ** 3 * x + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t ** 3 * ex,
                                u ** 3 * y + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t ** 3 * ey))
            x, y = ex, ey
        elif cmd == 'A':
            rx, ry, phi, large, sweep, ex, ey = (num() for _ in range(7))
            current.extend(_arc_points(x, y, rx, ry, phi, int(large), int(sweep), ex, ey))
            x, y = ex, ey
        elif cmd == 'Z':
            if len(current) > 2:
                polys.append(current)
            current = []
            cmd = None
        else:
            raise ValueError('unexpected path data near token %d' % i)
    if len(current) > 2:
        polys.append(current)
    return polys


def read_svg_layers(path):
    """(polygons, colour, fill rule) for each filled path, in paint order,
    with the view box size."""
    ns = '{http://www.w3.org/2000/svg}'
    root = ET.parse(path).getroot()
    box = [float(v) for v in root.get('viewBox').split()]
    layers = []
    for el in root.iter(ns + 'path'):
        rule = 'evenodd' if el.get('fill-rule') == 'evenodd' else 'nonzero'
        polys = [[(px - box[0], py - box[1]) for px, py in poly]
                 for poly in parse_path(el.get('d'))]
        layers.append((polys, rgb(el.get('fill')), rule))
    return layers, box[2]


# --------------------------------------------------------------------------
# Rasteriser

class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        # premultiplied RGBA, floats 0..1
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def coverage(self, polys, rule, scale):
        edges = []
        for poly in polys:
            for i in range(len(poly)):
                x0, y0 = poly[i]
                x1, y1 = poly[(i + 1) % len(poly)]
                if y0 != y1:
                    edges.append((x0 * scale, y0 * scale, x1 * scale, y1 * scale))
        cov = [0.0] * (self.w * self.h)
        w = self.w
        step = 1.0 / SUBROWS
        for py in range(self.h):
            row = py * w
            for k in range(SUBROWS):
                sy = py + (k + 0.5) * step
                hits = []
                for x0, y0, x1, y1 in edges:
                    if (y0 <= sy < y1) or (y1 <= sy < y0):
                        hits.append((x0 + (sy - y0) * (x1 - x0) / (y1 - y0),
                                     1 if y1 > y0 else -1))
                if not hits:
                    continue
                hits.sort()
                winding = 0
                for j in range(len(hits) - 1):
                    winding += hits[j][1]
                    inside = (winding % 2 == 1) if rule == 'evenodd' else (winding != 0)
                    if not inside:
                        continue
                    xa = max(0.0, hits[j][0])
                    xb = min(float(w), hits[j + 1][0])
                    if xb <= xa:
                        continue
                    ia, ib = int(xa), int(xb)
                    if ia == ib:
                        cov[row + ia] += (xb - xa) * step
                        continue
                    cov[row + ia] += (ia + 1 - xa) * step
                    for i in range(ia + 1, ib):
                        cov[row + i] += step
                    if ib < w:
                        cov[row + ib] += (xb - ib) * step
        return cov

    def fill(self, polys, colour, rule='nonzero', scale=1.0):
        r, g, b, a = colour
        for i, c in enumerate(self.coverage(polys, rule, scale)):
            if c <= 0.0:
                continue
            sa = min(1.0, c) * a
            p = self.px[i]
            keep = 1.0 - sa
            p[0] = r * sa + p[0] * keep
            p[1] = g * sa + p[1] * keep
            p[2] = b * sa + p[2] * keep
            p[3] = sa + p[3] * keep

    def rgba_rows(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    row += bytes((round(min(1.0, r / a) * 255), round(min(1.0, g / a) * 255),
                                  round(min(1.0, b / a) * 255), round(a * 255)))
                else:
                    row += b'\0\0\0\0'
            rows.append(bytes(row))
        return rows


# --------------------------------------------------------------------------
# File formats

def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    raw = b''.join(b'\0' + row for row in canvas.rgba_rows())   # filter type 0 on each row
    header = struct.pack('>IIBBBBB', canvas.w, canvas.h, 8, 6, 0, 0, 0)   # 8-bit RGBA
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def dib_bytes(canvas):
    """A 32-bit icon image in the classic DIB form: header, bottom-up BGRA
    rows and the 1-bit AND mask (all zero: the alpha channel decides)."""
    rows = canvas.rgba_rows()
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h * 2, 1, 32, 0,
                         canvas.w * canvas.h * 4, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((canvas.w + 31) // 32) * 4
    return header + bytes(pixels) + b'\0' * (mask_stride * canvas.h)


def ico_bytes(images):
    """ICO container; images are (size, encoded bytes)."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b''
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as f:
        f.write(data)
    print('%-40s %6d bytes' % (path, len(data)))


# --------------------------------------------------------------------------
# The style sheet images, drawn on a 20x20 grid

def check_box(body, frame, mark):
    """body: inside colour; frame: border colour (None: body fills the
    whole box); mark: None, 'check' or 'partial' (drawn in white)."""
    c = Canvas(20, 20)
    outer = [rounded_rect(1, 1, 18, 18, 3.5)]
    if frame is None:
        c.fill(outer, body)
    else:
        c.fill(outer, frame)
        c.fill([rounded_rect(2.8, 2.8, 14.4, 14.4, 2)], body)
    if mark == 'check':
        c.fill(stroke([(5.4, 10.3), (8.6, 13.5), (14.7, 6.9)], 2.6), WHITE)
    elif mark == 'partial':
        c.fill(stroke([(5.8, 10), (14.2, 10)], 2.6), WHITE)
    return c


def radio_button(ring, body, dot):
    c = Canvas(20, 20)
    c.fill([circle(10, 10, 9)], ring)
    c.fill([circle(10, 10, 7.3)], body)
    if dot is not None:
        c.fill([circle(10, 10, 4.2)], dot)
    return c


def triangle(quarter_turns, size=1.0):
    """Solid arrow head pointing down, turned clockwise by quarter turns."""
    half_w, half_h = 5.0 * size, 2.9 * size
    tri = [(10 - half_w, 10 - half_h), (10 + half_w, 10 - half_h), (10, 10 + half_h)]
    c = Canvas(20, 20)
    c.fill(rotated([tri], quarter_turns), ARROW)
    return c


def chevron(pointing_left):
    pts = [(12, 4.5), (6.5, 10), (12, 15.5)]
    if not pointing_left:
        pts = [(20 - x, y) for x, y in pts]
    c = Canvas(20, 20)
    c.fill(stroke(pts, 2.4), ARROW)
    return c


def style_images():
    return {
        'add_bottom.png': triangle(0),
        'add_left.png': triangle(1),
        'add_top.png': triangle(2),
        'add_right.png': triangle(3),
        'branch_open.png': triangle(0, 0.8),
        'branch_close.png': triangle(3, 0.8),
        'calendar_prevmonth.png': chevron(True),
        'calendar_nextmonth.png': chevron(False),
        'checkbox_unchecked.png': check_box(WHITE, BORDER, None),
        'checkbox_unchecked_disable.png': check_box(FILL_OFF, BORDER_OFF, None),
        'checkbox_checked.png': check_box(ACCENT, None, 'check'),
        'checkbox_checked_disable.png': check_box(CHECKED_OFF, None, 'check'),
        'checkbox_parcial.png': check_box(ACCENT, None, 'partial'),
        'checkbox_parcial_disable.png': check_box(CHECKED_OFF, None, 'partial'),
        'radiobutton_unchecked.png': radio_button(BORDER, WHITE, None),
        'radiobutton_unchecked_disable.png': radio_button(BORDER_OFF, FILL_OFF, None),
        'radiobutton_checked.png': radio_button(ACCENT, WHITE, ACCENT),
        'radiobutton_checked_disable.png': radio_button(CHECKED_OFF, FILL_OFF, CHECKED_OFF),
    }


# --------------------------------------------------------------------------
# The Windows icon

ICON_SIZES = (256, 64, 48, 40, 32, 24, 20, 16)


def logo_canvas(size, layers, box):
    c = Canvas(size, size)
    for polys, colour, rule in layers:
        c.fill(polys, colour, rule, size / box)
    return c


def main():
    for name, canvas in sorted(style_images().items()):
        write(os.path.join('qss', 'default', name), png_bytes(canvas))

    layers, box = read_svg_layers(os.path.join(ROOT, 'icons', 'logo.svg'))
    images = []
    for size in ICON_SIZES:
        canvas = logo_canvas(size, layers, box)
        # The large image goes in as PNG to keep the file small; the others
        # as DIBs, which every reader of the format understands.
        images.append((size, png_bytes(canvas) if size >= 256 else dib_bytes(canvas)))
    write(os.path.join('icons', 'logo.ico'), ico_bytes(images))
    return 0


if __name__ == '__main__':
    sys.exit(main())
