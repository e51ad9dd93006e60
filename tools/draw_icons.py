#!/usr/bin/env python3
"""Draws the demo's two icons and the look editor's, and writes them where the build takes them from.

- demo/Project1.ico: the application icon, 32 x 32 with 16 colours (4 bits per pixel and a mask).
- the Icon.Data block of Lustrel8 in demo/Unit1.form: a folder with document pages, 32 x 32 with 32 bits per
  pixel and alpha, stored as a picture is: a length byte and "TIcon", then the ICO file.
- data/icons/hicolor/NxN/apps/lustrel-studio.png: the look editor's icon, the application icon's button over a
  stop bar, as PNG at the sizes desktops ask for.

Shapes are sampled 4 x 4 times per pixel, so edges come out smooth in the 32-bit icon. Standard library only;
run it again after changing a shape: python3 tools/draw_icons.py
"""

import os
import re
import struct
import zlib

SIZE = 32
SAMPLES = 4
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


# Shapes: functions telling whether a point (in pixel units, y downward) lies inside.

def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if x < left or x > right or y < top or y > bottom:
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def coverage(shape, px, py):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


class Canvas:
    """Straight (not premultiplied) RGBA pixels, composited source-over."""

    def __init__(self, size=SIZE):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(self, shape, colour, alpha=1.0):
        """colour: (r, g, b) or a function of (x, y) giving one."""
        for py in range(self.size):
            for px in range(self.size):
                a = coverage(shape, px, py) * alpha
                if a <= 0:
                    continue
                r, g, b = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                dr, dg, db, da = self.pixels[py][px]
                da /= 255
                out = a + da * (1 - a)
                mix = lambda s, d: (s * a + d * da * (1 - a)) / out
                self.pixels[py][px] = (round(mix(r, dr)), round(mix(g, dg)), round(mix(b, db)), round(out * 255))


def vertical(top, bottom, c0, c1):
    def colour(x, y):
        t = min(max((y - top) / (bottom - top), 0), 1)
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return colour


def draw_folder():
    c = Canvas()
    outline = (150, 98, 22)
    # Back of the folder with its tab.
    back = union(rounded_rect(1.5, 7, 30.5, 29.5, 2), rounded_rect(1.5, 4.5, 13, 10, 1.5))
    c.fill(back, outline)
    c.fill(union(rounded_rect(2.5, 8, 29.5, 28.5, 1.5), rounded_rect(2.5, 5.5, 12, 10, 1)),
           vertical(5, 29, (236, 176, 62), (214, 146, 40)))
    # Two document pages standing in it, the back one tilted.
    page_back = polygon([(8, 3.5), (22, 1.5), (25, 20), (11, 22)])
    c.fill(page_back, (120, 124, 134))
    c.fill(polygon([(8.9, 4.3), (21.3, 2.5), (24.1, 19.3), (11.7, 21.1)]), (236, 240, 246))
    page_front = rounded_rect(12, 4.5, 27.5, 22, 0.5)
    c.fill(page_front, (120, 124, 134))
    c.fill(rounded_rect(13, 5.5, 26.5, 22, 0.3), (255, 255, 255))
    # Lines of text on the front page.
    for i, y in enumerate(range(8, 19, 2)):
        width = 10 if i % 3 != 2 else 6
        c.fill(rounded_rect(14.5, y, 14.5 + width, y + 0.9, 0.3), (94, 130, 190))
    # Front flap, lighter, covering the pages' lower part.
    front = polygon([(0.5, 13), (31.5, 13), (30, 30), (2, 30)])
    c.fill(front, outline)
    c.fill(polygon([(1.7, 14), (30.3, 14), (29.1, 29), (2.9, 29)]), vertical(14, 29, (255, 214, 110), (242, 178, 58)))
    # Highlight along the flap's top edge.
    c.fill(polygon([(2, 14.2), (30, 14.2), (29.9, 15.4), (2.1, 15.4)]), (255, 236, 170), 0.8)
    return c


def draw_studio(size):
    """The application icon's button, in the demo's normal look, over a stop bar with two stops; drawn in the
    same 32-unit space as the other icons and scaled to `size` pixels."""
    c = Canvas(size)
    k = size / SIZE

    def fill(shape, colour, alpha=1.0):
        c.fill(lambda x, y: shape(x / k, y / k),
               (lambda x, y: colour(x / k, y / k)) if callable(colour) else colour, alpha)

    # The button: frame, then the face with its sharp step a little above the middle.
    fill(rounded_rect(1.5, 2.5, 30.5, 19.5, 4), (70, 96, 150))
    fill(rounded_rect(2.5, 3.5, 29.5, 18.5, 3), vertical(3.5, 10.5, (250, 252, 255), (226, 238, 252)))
    fill(rounded_rect(2.5, 10.5, 29.5, 18.5, 3), vertical(10.5, 18.5, (196, 216, 242), (236, 245, 254)))
    fill(rounded_rect(2.5, 10.5, 29.5, 12, 0), vertical(10.5, 12, (196, 216, 242), (206, 223, 245)))
    # A caption line on the face.
    fill(rounded_rect(9, 10, 23, 11.6, 0.8), (62, 62, 62))

    # The stop bar: a gradient from blue over gold to red in a dark frame.
    def bar(x, y):
        t = min(max((x - 3) / 26, 0), 1)
        stops = [(0, (60, 120, 220)), (0.55, (244, 194, 51)), (1, (214, 64, 60))]
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                u = (t - t0) / (t1 - t0)
                return tuple(a + (b - a) * u for a, b in zip(c0, c1))
        return stops[-1][1]

    fill(rounded_rect(2, 21.5, 30, 26.5, 1.5), (50, 56, 70))
    fill(rounded_rect(3, 22.5, 29, 25.5, 1), bar)
    # Two stops under the bar, pointing up at it.
    for x in (7, 17.5):
        fill(polygon([(x, 24.5), (x + 3.2, 28), (x + 3.2, 31.2), (x - 3.2, 31.2), (x - 3.2, 28)]), (40, 44, 56))
        fill(polygon([(x, 26), (x + 2.2, 28.4), (x + 2.2, 30.2), (x - 2.2, 30.2), (x - 2.2, 28.4)]), bar(x, 24))
    return c


def png(canvas):
    """RGBA, 8 bits a channel, no filter: the same bytes for the same pixels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in canvas.pixels)
    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def dib_header(height, bits, image_size, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, SIZE, height, 1, bits, 0, image_size, 0, 0, colours, 0)


def and_mask(opaque):
    """1 bit per pixel, set where transparent; rows bottom-up, each padded to 4 bytes."""
    out = bytearray()
    for y in reversed(range(SIZE)):
        row = 0
        for x in range(SIZE):
            if not opaque(x, y):
                row |= 1 << (31 - x)
        out += struct.pack(">I", row)
    return bytes(out)


def ico(image, width_byte_colours, planes, bits):
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, width_byte_colours, 0, planes, bits, len(image), 6 + 16)
    return directory + entry + image


def folder_ico():
    c = draw_folder()
    pixels = bytearray()
    for y in reversed(range(SIZE)):
        for x in range(SIZE):
            r, g, b, a = c.pixels[y][x]
            pixels += bytes((b, g, r, a))
    mask = and_mask(lambda x, y: c.pixels[y][x][3] > 0)
    image = dib_header(2 * SIZE, 32, len(pixels) + len(mask)) + bytes(pixels) + mask
    assert len(image) == 40 + 4096 + 128
    return ico(image, 0, 1, 32)


# The sixteen colours of the classic palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255),
    (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GREY, YELLOW, BLUE, AQUA, WHITE, OLIVE = 0, 4, 6, 7, 8, 11, 12, 14, 15, 3


def application_ico():
    """A gradient button with its sharp middle step and a pointer clicking it."""
    grid = [[None] * SIZE for _ in range(SIZE)]

    def put(shape, index):
        for y in range(SIZE):
            for x in range(SIZE):
                if shape(x + 0.5, y + 0.5):
                    grid[y][x] = index

    put(rounded_rect(1, 6, 31, 25, 3), NAVY)
    put(rounded_rect(2, 7, 30, 24, 2), BLUE)
    put(rounded_rect(3, 8, 29, 15, 1), WHITE)
    put(rounded_rect(3, 11, 29, 15, 0), AQUA)
    put(rounded_rect(3, 15, 29, 23, 1), YELLOW)
    put(rounded_rect(3, 15, 29, 16, 0), OLIVE)
    # The pointer: black outline, white inside.
    arrow = [(16.5, 12.5), (16.5, 29.5), (20.4, 25.8), (23, 31.2), (26.2, 29.9), (23.6, 24.6), (28.8, 24.6)]
    put(polygon(arrow), BLACK)
    inner = [(17.6, 15.2), (17.6, 27), (20.8, 24), (23.5, 29.7), (24.8, 29.2), (22, 23.5), (26.2, 23.5)]
    put(polygon(inner), WHITE)

    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    pixels = bytearray()
    for y in reversed(range(SIZE)):
        row = [grid[y][x] or 0 for x in range(SIZE)]
        pixels += bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
    mask = and_mask(lambda x, y: grid[y][x] is not None)
    image = dib_header(2 * SIZE, 4, len(pixels) + len(mask), 16) + palette + bytes(pixels) + mask
    return ico(image, 16, 1, 4)


def stored_picture(data):
    return bytes((5,)) + b"TIcon" + data


def write_icon_data(form_path, data):
    """Replaces the Icon.Data block of the form description, keeping everything else."""
    text = open(form_path, encoding="utf-8").read()
    hex_text = data.hex().upper()
    lines = ["      " + hex_text[i:i + 64] for i in range(0, len(hex_text), 64)]
    block = "Icon.Data = {\n" + "\n".join(lines) + "}"
    new_text, count = re.subn(r"Icon\.Data = \{[0-9A-Fa-f\s]*\}", lambda _: block, text)
    if count != 1:
        raise SystemExit("expected exactly one Icon.Data block in " + form_path)
    with open(form_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(new_text)


def main():
    with open(os.path.join(ROOT, "demo", "Project1.ico"), "wb") as f:
        f.write(application_ico())
    write_icon_data(os.path.join(ROOT, "demo", "Unit1.form"), stored_picture(folder_ico()))
    for size in (16, 24, 32, 48, 64, 128, 256):
        folder = os.path.join(ROOT, "data", "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "lustrel-studio.png"), "wb") as f:
            f.write(png(draw_studio(size)))


if __name__ == "__main__":
    main()
