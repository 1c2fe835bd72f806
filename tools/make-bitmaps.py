#!/usr/bin/env python3
"""Draws the start dialog's picture (res/bitmap109.bmp, 120 x 167, 24-bit) and the
application icon (res/icons/quorvex-16.png ... -256.png, and res/icons/quorvex.svg).
Standard library only; run it from anywhere, it writes next to itself in ../res."""

import os
import struct
import zlib

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

# Digits of a 3 x 5 pixel font, rows top to bottom, bit 2 = left column.
DIGITS = {
    "1": (2, 6, 2, 2, 7), "2": (6, 1, 2, 4, 7), "5": (7, 4, 6, 1, 6),
    "6": (3, 4, 6, 5, 2), "8": (2, 5, 2, 5, 2),
}


class Canvas:
    """An RGBA picture drawn at a whole multiple of its size, averaged down on output."""

    def __init__(self, width, height, scale):
        self.width, self.height, self.scale = width, height, scale
        self.w, self.h = width * scale, height * scale
        self.pixels = [[(0, 0, 0, 0)] * self.w for _ in range(self.h)]

    def plot(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(colour) == 3:
                colour = colour + (255,)
            self.pixels[y][x] = colour

    # Shapes take coordinates in output pixels (fractions allowed).
    def rect(self, x0, y0, x1, y1, colour):
        s = self.scale
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                self.plot(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        s = self.scale
        for y in range(int((cy - ry) * s), int((cy + ry) * s) + 1):
            for x in range(int((cx - rx) * s), int((cx + rx) * s) + 1):
                dx = (x + 0.5) / s - cx
                dy = (y + 0.5) / s - cy
                if (dx / rx) ** 2 + (dy / ry) ** 2 <= 1.0:
                    self.plot(x, y, colour)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / (self.h - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            for x in range(self.w):
                self.plot(x, y, colour)

    def cylinder(self, cx, top, rx, height, body, rim):
        ry = rx * 0.32
        self.ellipse(cx, top + height, rx, ry, body)
        self.rect(cx - rx, top, cx + rx, top + height, body)
        self.ellipse(cx, top, rx, ry, rim)

    def seam(self, cx, cy, rx, ry, thickness, colour):
        """The front half of an ellipse's outline: a band around a cylinder."""
        s = self.scale
        for y in range(int(cy * s), int((cy + ry + thickness) * s) + 1):
            for x in range(int((cx - rx) * s), int((cx + rx) * s) + 1):
                dx = (x + 0.5) / s - cx
                dy = (y + 0.5) / s - cy
                outer = (dx / rx) ** 2 + (dy / (ry + thickness)) ** 2
                inner = (dx / rx) ** 2 + (dy / ry) ** 2
                if outer <= 1.0 < inner or (dy >= 0 and outer <= 1.0 and abs(dx) > rx - thickness / 2 and inner > 1.0):
                    self.plot(x, y, colour)

    def arrow(self, x0, x1, y, thickness, colour, pointing_right):
        head = thickness * 1.8
        if pointing_right:
            self.rect(x0, y - thickness / 2, x1 - head, y + thickness / 2, colour)
            tip, base = x1, x1 - head
        else:
            self.rect(x0 + head, y - thickness / 2, x1, y + thickness / 2, colour)
            tip, base = x0, x0 + head
        s = self.scale
        for py in range(int((y - head) * s), int((y + head) * s) + 1):
            for px in range(int(min(tip, base) * s), int(max(tip, base) * s) + 1):
                fx, fy = (px + 0.5) / s, (py + 0.5) / s
                along = abs(fx - base) / head
                if abs(fy - y) <= head * (1.0 - along):
                    self.plot(px, py, colour)

    def digits(self, text, x, y, size, colour):
        for digit in text:
            for row, bits in enumerate(DIGITS[digit]):
                for column in range(3):
                    if bits & (4 >> column):
                        self.rect(x + column * size, y + row * size,
                                  x + (column + 1) * size, y + (row + 1) * size, colour)
            x += 4 * size

    def rows(self):
        """Output rows of (r, g, b, a), each pixel the average of its scale x scale block."""
        s = self.scale
        out = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                total = [0, 0, 0, 0]
                for yy in range(y * s, (y + 1) * s):
                    for xx in range(x * s, (x + 1) * s):
                        r, g, b, a = self.pixels[yy][xx]
                        total[0] += r * a
                        total[1] += g * a
                        total[2] += b * a
                        total[3] += a
                alpha = total[3]
                if alpha == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append(tuple(round(c / alpha) for c in total[:3]) + (round(alpha / (s * s)),))
            out.append(row)
        return out


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    image = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, _ in row:
            line += bytes((b, g, r))
        image += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


NAVY, TEAL = (18, 40, 92), (22, 128, 136)
AMBER, CREAM, SLATE = (236, 170, 46), (244, 238, 220), (60, 80, 120)


def picture():
    c = Canvas(120, 167, 3)
    c.gradient(NAVY, TEAL)
    # A faint grid of table cells behind everything.
    for y in range(8, 167, 12):
        c.rect(0, y, 120, y + 0.4, (40, 90, 140))
    for x in range(10, 120, 20):
        c.rect(x, 0, x + 0.4, 167, (40, 90, 140))
    # Two stacks of tables: the DOS side above, the Windows side below.
    c.cylinder(60, 16, 30, 30, SLATE, (120, 150, 200))
    c.seam(60, 24, 30, 9.6, 1.2, (120, 150, 200))
    c.digits("866", 43, 31, 3, CREAM)
    c.arrow(30, 90, 70, 5, AMBER, True)
    c.arrow(30, 90, 84, 5, CREAM, False)
    c.cylinder(60, 102, 30, 30, SLATE, (120, 150, 200))
    c.seam(60, 110, 30, 9.6, 1.2, (120, 150, 200))
    c.digits("1251", 37, 117, 3, AMBER)
    # A band of record rows at the foot.
    for i, y in enumerate(range(146, 164, 5)):
        c.rect(14, y, 106, y + 3, CREAM if i % 2 == 0 else (200, 214, 226))
    return c.rows()


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
RIM = (140, 170, 215)


def icon(size):
    # Small icons are drawn finer; large ones need no more than a few samples a pixel.
    c = Canvas(size, size, 8 if size <= 32 else max(2, 256 // size))
    u = size / 32.0
    c.rect(1 * u, 1 * u, 31 * u, 31 * u, NAVY)
    c.cylinder(16 * u, 7 * u, 11 * u, 13 * u, SLATE, RIM)
    c.seam(16 * u, 12 * u, 11 * u, 3.5 * u, 1.2 * u, RIM)
    c.arrow(4 * u, 28 * u, 25.5 * u, 2.6 * u, AMBER, True)
    return c.rows()


def icon_svg():
    """The same icon as a drawing, on the 32-unit grid the bitmaps are drawn on."""
    def rgb(colour):
        return "#%02x%02x%02x" % colour
    cx, top, rx, height = 16, 7, 11, 13
    ry = rx * 0.32
    head, shaft, y = 2.6 * 1.8, 2.6, 25.5
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
        '  <rect x="1" y="1" width="30" height="30" fill="%s"/>' % rgb(NAVY),
        '  <ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (cx, top + height, rx, ry, rgb(SLATE)),
        '  <rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (cx - rx, top, 2 * rx, height, rgb(SLATE)),
        '  <ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (cx, top, rx, ry, rgb(RIM)),
        '  <path d="M %g %g A %g %g 0 0 0 %g %g" fill="none" stroke="%s" stroke-width="1.2"/>'
        % (cx - rx, 12, rx, 3.5 + 0.6, cx + rx, 12, rgb(RIM)),
        '  <polygon points="4,%g %g,%g %g,%g 28,%g %g,%g %g,%g 4,%g" fill="%s"/>'
        % (y - shaft / 2, 28 - head, y - shaft / 2, 28 - head, y - head, y, 28 - head, y + head,
           28 - head, y + shaft / 2, y + shaft / 2, rgb(AMBER)),
        '</svg>',
        ''])


def main():
    os.makedirs(os.path.join(RES, "icons"), exist_ok=True)
    write_bmp(os.path.join(RES, "bitmap109.bmp"), picture())
    for size in ICON_SIZES:
        write_png(os.path.join(RES, "icons", "quorvex-%d.png" % size), icon(size))
    with open(os.path.join(RES, "icons", "quorvex.svg"), "w", encoding="ascii") as f:
        f.write(icon_svg())


if __name__ == "__main__":
    main()
