#!/usr/bin/env python3
"""Draws the pictures the program ships in resources/graphics: the mail picture of birthday
entries, the sort and arrow pictures of the lists and edit pages, the diary page symbols, the
notes order buttons, the clock face, the page background, the logo and two sets of 41 moon
phase pictures.

Every picture is drawn here from plain shapes (no outside picture is used): each is a
function that gives the colour at a point, sampled 4 x 4 times per pixel for smooth edges.
GIF files get a twin "name@2x.png" drawn at twice the size where the window shows them
(clock and moon), so they stay sharp on screens that scale by 200 %.

Run from the repository root:  python3 tools/make_graphics.py
Only the Python standard library is needed.
"""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "graphics")
SAMPLES = 4


# --- Rendering ---------------------------------------------------------------------------

def render(width, height, colour_at):
    """colour_at(x, y) -> (r, g, b, a) with components 0..1, x and y in pixels of the picture
    (0..width, 0..height). Returns rows of (r, g, b, a) bytes, alpha-averaged."""
    rows = []
    step = 1.0 / SAMPLES
    offsets = [(i + 0.5) * step for i in range(SAMPLES)]
    n = SAMPLES * SAMPLES
    for y in range(height):
        row = []
        for x in range(width):
            r = g = b = a = 0.0
            for oy in offsets:
                for ox in offsets:
                    cr, cg, cb, ca = colour_at(x + ox, y + oy)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a > 0:
                row.append((round(r / a * 255), round(g / a * 255), round(b / a * 255),
                            round(a / n * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def over(top, bottom):
    """Porter-Duff 'over' of two (r, g, b, a) colours."""
    ta = top[3]
    ba = bottom[3] * (1 - ta)
    a = ta + ba
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((top[i] * ta + bottom[i] * ba) / a for i in range(3)) + (a,)


def layers(*parts):
    """parts: (inside(x, y) -> bool, colour) from the bottom up; gives a colour_at."""
    def colour_at(x, y):
        c = (0, 0, 0, 0)
        for inside, colour in parts:
            if inside(x, y):
                col = colour(x, y) if callable(colour) else colour
                c = over(col, c)
        return c
    return colour_at


def rgb(hexcode, alpha=1.0):
    hexcode = hexcode.lstrip("#")
    return (int(hexcode[0:2], 16) / 255, int(hexcode[2:4], 16) / 255,
            int(hexcode[4:6], 16) / 255, alpha)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w):
    return lambda x, y: box(x0, y0, x1, y1)(x, y) and not box(x0 + w, y0 + w, x1 - w, y1 - w)(x, y)


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def segment(x0, y0, x1, y1, w):
    """A line with round ends, w wide."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


# --- Writers -----------------------------------------------------------------------------

def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
    save(path, data)


def median_cut(colours, count):
    boxes = [list(colours)]
    while len(boxes) < count:
        boxes.sort(key=lambda bx: max(max(c[i] for c in bx) - min(c[i] for c in bx)
                                      for i in range(3)) if len(bx) > 1 else -1)
        widest = boxes.pop()
        if len(widest) < 2:
            boxes.append(widest)
            break
        channel = max(range(3), key=lambda i: max(c[i] for c in widest) - min(c[i] for c in widest))
        widest.sort(key=lambda c: c[channel])
        half = len(widest) // 2
        boxes += [widest[:half], widest[half:]]
    return [tuple(round(sum(c[i] for c in bx) / len(bx)) for i in range(3)) for bx in boxes if bx]


def write_gif(path, rows, matte=(255, 255, 255)):
    """A GIF with one transparent colour: pixels less than half covered are transparent, the
    others are laid on the matte (the page or window behind them)."""
    height, width = len(rows), len(rows[0])
    flat = []
    for row in rows:
        for r, g, b, a in row:
            if a < 128:
                flat.append(None)
            else:
                f = a / 255
                flat.append((round(r * f + matte[0] * (1 - f)), round(g * f + matte[1] * (1 - f)),
                             round(b * f + matte[2] * (1 - f))))
    distinct = sorted(set(c for c in flat if c is not None))
    palette = distinct if len(distinct) <= 255 else median_cut(distinct, 255)
    lookup = {}

    def index_of(c):
        if c not in lookup:
            lookup[c] = 1 + min(range(len(palette)), key=lambda i: sum(
                (palette[i][k] - c[k]) ** 2 for k in range(3)))
        return lookup[c]
    indices = [0 if c is None else index_of(c) for c in flat]
    entries = [(0, 0, 0)] + palette
    bits = max(1, (len(entries) - 1).bit_length())
    while len(entries) < (1 << bits):
        entries.append((0, 0, 0))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | (bits - 1), 0, 0)
    for c in entries:
        out += bytes(c)
    out += b"\x21\xf9\x04\x01\x00\x00\x00\x00"  # transparent colour 0
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_code = max(2, bits)
    out.append(min_code)
    data = lzw(indices, min_code)
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out.append(len(block))
        out += block
    out += b"\x00\x3b"
    save(path, bytes(out))


def lzw(indices, min_code):
    clear, end = 1 << min_code, (1 << min_code) + 1
    out = bytearray()
    acc = nbits = 0
    size = min_code + 1

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    current = ()
    for i in indices:
        candidate = current + (i,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(k,): k for k in range(clear)}
            next_code = end + 1
            size = min_code + 1
        current = (i,)
    if current:
        emit(table[current])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def save(path, data):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def picture(path, width, height, make, twin=False, matte=(255, 255, 255)):
    """make(scale) -> colour_at for a picture drawn scale times its size."""
    write_gif(path, render(width, height, make(1)), matte)
    if twin:
        base = path[:-4]
        write_png(base + "@2x.png", render(width * 2, height * 2, make(2)))


# --- The pictures ------------------------------------------------------------------------

INK = rgb("3c4650")
WHITE = rgb("ffffff")
BLUE = rgb("3c78d2")
RED = rgb("d23c32")
GREEN = rgb("3caa50")
YELLOW = rgb("fad75a")
GREY = rgb("a0a5aa")


def mail(s):
    return layers(
        (box(1.5, 3.5, 14.5, 12.5), INK),
        (box(2.5, 4.5, 13.5, 11.5), rgb("fffdf5")),
        (segment(2.8, 4.8, 8, 9, 1.1), INK),
        (segment(13.2, 4.8, 8, 9, 1.1), INK),
    )


def triangle_up(cx, top, w, h):
    return polygon([(cx, top), (cx + w / 2, top + h), (cx - w / 2, top + h)])


def triangle_down(cx, top, w, h):
    return polygon([(cx - w / 2, top), (cx + w / 2, top), (cx, top + h)])


def sort_neutral(s):
    return layers((triangle_up(5, 0.5, 7, 3.8), GREY), (triangle_down(5, 5.7, 7, 3.8), GREY))


def sort_asc(s):
    return layers((triangle_up(5, 1.5, 8, 6.5), INK))


def sort_desc(s):
    return layers((triangle_down(5, 2, 8, 6.5), INK))


def arrow_up(s):
    return layers((polygon([(6, 1), (11, 6.5), (8, 6.5), (8, 11), (4, 11), (4, 6.5), (1, 6.5)]),
                   BLUE))


def arrow_down(s):
    return layers((polygon([(6, 11), (11, 5.5), (8, 5.5), (8, 1), (4, 1), (4, 5.5), (1, 5.5)]),
                   BLUE))


def change_colour(s):
    return layers(
        (circle(8, 8, 7), INK),
        (circle(8, 8, 6.1), rgb("f5ecd7")),
        (circle(5, 5.5, 1.6), RED),
        (circle(9.5, 4.5, 1.6), YELLOW),
        (circle(12, 8.5, 1.6), GREEN),
        (circle(9, 12, 1.6), BLUE),
        (circle(5.2, 10.2, 1.5), rgb("fffdf5")),
    )


def order_button(symbol, pressed):
    """The notes order buttons, 18 x 18: raised, or pressed in for the order in use."""
    def make(s):
        face = rgb("c8d2dc") if pressed else rgb("f0f2f4")
        light, dark = (rgb("8c96a0"), rgb("ffffff")) if pressed else (rgb("ffffff"), rgb("8c96a0"))
        parts = [
            (box(0, 0, 18, 18), dark),
            (box(0, 0, 17, 17), light),
            (box(1, 1, 17, 17), face),
        ]
        parts += symbol(1 if pressed else 0)
        return layers(*parts)
    return make


def title_symbol(d):
    o = d
    return [(polygon([(3 + o, 14 + o), (6 + o, 4 + o), (8 + o, 4 + o), (11 + o, 14 + o),
                      (9 + o, 14 + o), (7 + o, 7.5 + o), (5 + o, 14 + o)]), INK),
            (box(5 + o, 10 + o, 9 + o, 11.3 + o), INK),
            (segment(12.5 + o, 5 + o, 12.5 + o, 13 + o, 1.2), BLUE),
            (triangle_down(12.5 + o, 11 + o, 3.4, 3), BLUE)]


def time_symbol(d):
    o = d
    return [(circle(9 + o, 9 + o, 6), INK), (circle(9 + o, 9 + o, 5), WHITE),
            (segment(9 + o, 9 + o, 9 + o, 5.5 + o, 1.2), INK),
            (segment(9 + o, 9 + o, 11.5 + o, 10.5 + o, 1.2), INK)]


def category_symbol(d):
    o = d
    return [(polygon([(2.5 + o, 5 + o), (7 + o, 5 + o), (8.5 + o, 6.5 + o), (15.5 + o, 6.5 + o),
                      (15.5 + o, 14 + o), (2.5 + o, 14 + o)]), INK),
            (polygon([(3.5 + o, 6 + o), (6.6 + o, 6 + o), (8.1 + o, 7.5 + o), (14.5 + o, 7.5 + o),
                      (14.5 + o, 13 + o), (3.5 + o, 13 + o)]), YELLOW)]


def sheet_with(extra):
    def make(s):
        return layers(
            (box(2.5, 1.5, 12.5, 14.5), INK),
            (box(3.5, 2.5, 11.5, 13.5), WHITE),
            (box(5, 5, 10, 5.8), GREY), (box(5, 7.5, 10, 8.3), GREY), (box(5, 10, 8.5, 10.8), GREY),
            *extra)
    return make


def diary_new(s):
    return sheet_with([(box(9.5, 8.5, 15.5, 15.5), INK), (box(10.2, 11.4, 14.8, 12.6), GREEN),
                       (box(11.9, 9.2, 13.1, 14.8), GREEN)])(s)


def diary_search(s):
    return layers((segment(10, 10, 14.5, 14.5, 2.6), INK), (circle(6.8, 6.8, 5.2), INK),
                  (circle(6.8, 6.8, 4.0), rgb("c8e1fa")))


def diary_edit(s):
    return layers(
        (polygon([(2, 14), (3, 10.5), (11.5, 2), (14, 4.5), (5.5, 13)]), INK),
        (polygon([(3.2, 12.8), (3.8, 11), (11.5, 3.3), (12.7, 4.5), (5, 12.2)]), YELLOW),
        (polygon([(2, 14), (3, 10.5), (5.5, 13)]), rgb("f0c8a0")),
        (segment(10.2, 3.3, 12.7, 5.8, 1.0), INK))


def diary_delete(s):
    return layers((segment(3.5, 3.5, 12.5, 12.5, 3.0), RED), (segment(12.5, 3.5, 3.5, 12.5, 3.0), RED))


def blank(s):
    return lambda x, y: (0, 0, 0, 0)


def clock_face(s):
    """The face of the side column's clock, 100 x 100: a glass-blue rim, a light face and the
    hour marks; the window draws the hands from the centre (50, 50)."""
    c = 50 * s

    def face(x, y):
        d = math.hypot(x - c, y - c) / s
        if d > 48.5:
            return (0, 0, 0, 0)
        if d > 43:
            # The rim, lighter towards the top left like glass in light.
            t = ((x - c) + (y - c)) / (2 * 48 * s)
            base = (0.22 - 0.12 * t, 0.45 - 0.15 * t, 0.80 - 0.10 * t)
            return base + (1.0,)
        shade = 0.98 - 0.06 * (d / 43) ** 2
        colour = (shade * 0.95, shade * 0.97, shade, 1.0)
        angle = math.degrees(math.atan2(y - c, x - c)) % 360
        for hour in range(12):
            a = (hour * 30) % 360
            diff = min(abs(angle - a), 360 - abs(angle - a))
            long_mark = hour % 3 == 0
            inner = 33 if long_mark else 37
            width = 2.2 if long_mark else 1.2
            if inner <= d <= 41 and math.radians(diff) * d <= width / 2 * 1.0:
                return (0.15, 0.2, 0.35, 1.0)
        return colour
    return face


def background(s):
    """The page background: a quiet paper with faint diagonal lines."""
    def paper(x, y):
        line = ((x + y) % 16) < 0.8
        return (0.975, 0.975, 0.955, 1.0) if line else (0.99, 0.99, 0.975, 1.0)
    return paper


def moon(set_number, number, size):
    """Moon picture number (1 new moon, 2..41 the lunation in equal steps) of a set."""
    if number == 1:
        age = 0.0
    else:
        age = 0.3601 + (number - 2 + 0.5) * 28.8104 / 40
    theta = 2 * math.pi * age / 29.530589
    radius = size * 0.44
    c = size / 2
    # Set 1: a grey moon with its seas; set 2: a plain golden moon.
    seas = [(-0.35, -0.25, 0.28), (0.2, -0.35, 0.2), (0.05, 0.2, 0.3), (-0.3, 0.35, 0.16),
            (0.45, 0.15, 0.14)]

    def colour_at(x, y):
        nx, ny = (x - c) / radius, (y - c) / radius
        r2 = nx * nx + ny * ny
        if r2 > 1:
            return (0, 0, 0, 0)
        half = math.sqrt(max(0.0, 1 - ny * ny))
        if theta <= math.pi:
            lit = nx > half * math.cos(theta)
        else:
            lit = nx < -half * math.cos(theta)
        if set_number == 1:
            bright = 0.88 - 0.12 * r2
            for sx, sy, sr in seas:
                if (nx - sx) ** 2 + (ny - sy) ** 2 < sr * sr:
                    bright -= 0.16
                    break
            if lit:
                return (bright, bright, bright * 0.97, 1.0)
            dim = bright * 0.28
            return (dim, dim, dim * 1.1, 1.0)
        if lit:
            shade = 1.0 - 0.15 * r2
            return (0.98 * shade, 0.80 * shade, 0.25 * shade, 1.0)
        return (0.25, 0.27, 0.38, 1.0)
    return colour_at


def logo(s):
    """The About page's logo, 231 x 158: a calendar sheet with a crescent moon beside it."""
    def make_at(x, y):
        x, y = x / s, y / s
        parts = [
            (box(20, 26, 140, 140), rgb("505a64")),
            (box(23, 29, 137, 137), WHITE),
            (box(23, 29, 137, 58), rgb("3c78d2")),
            (segment(50, 16, 50, 40, 7), rgb("505a64")),
            (segment(110, 16, 110, 40, 7), rgb("505a64")),
        ]
        for row in range(4):
            for col in range(5):
                colour = rgb("d23c32") if (row, col) == (1, 3) else rgb("c8cdd2")
                parts.append((box(33 + col * 20, 68 + row * 17, 47 + col * 20, 79 + row * 17),
                              colour))
        parts += [
            (lambda px, py: circle(180, 70, 40)(px, py) and not circle(196, 58, 36)(px, py),
             rgb("fad75a")),
            (circle(205, 118, 3), rgb("fad75a")),
            (circle(160, 130, 2), rgb("fad75a")),
            (circle(215, 30, 2.5), rgb("fad75a")),
        ]
        return layers(*parts)(x, y)
    return make_at


def main():
    picture("email.gif", 16, 16, mail)
    picture("sort.gif", 10, 10, sort_neutral)
    picture("sort_asc.gif", 10, 10, sort_asc)
    picture("sort_desc.gif", 10, 10, sort_desc)
    picture("blank.gif", 1, 1, blank)
    picture("system/up.gif", 12, 12, arrow_up)
    picture("system/down.gif", 12, 12, arrow_down)
    picture("system/changecolor.gif", 16, 16, change_colour)
    for name, symbol in (("title", title_symbol), ("time", time_symbol),
                         ("category", category_symbol)):
        picture("system/sort-%s.gif" % name, 18, 18, order_button(symbol, False), matte=(240, 240, 240))
        picture("system/sort-%s-pressed.gif" % name, 18, 18, order_button(symbol, True),
                matte=(240, 240, 240))
    picture("diary/neu.gif", 16, 16, diary_new)
    picture("diary/suchen.gif", 16, 16, diary_search)
    picture("diary/bearbeiten.gif", 16, 16, diary_edit)
    picture("diary/loeschen.gif", 16, 16, diary_delete)
    picture("uhr-glas-blau.gif", 100, 100, clock_face, twin=True, matte=(240, 240, 240))
    picture("corvessazt.gif", 64, 64, background)
    write_png("Logo-CorvessaZT.png", render(462, 316, logo(2)))
    for set_number in (1, 2):
        for number in range(1, 42):
            path = "moon/set%d/moon-%02d.gif" % (set_number, number)
            write_gif(path, render(40, 40, moon(set_number, number, 40)), (240, 240, 240))
            write_png(path[:-4] + "@2x.png", render(80, 80, moon(set_number, number, 80)))


if __name__ == "__main__":
    main()
