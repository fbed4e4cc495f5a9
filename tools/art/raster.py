"""Small raster toolkit for the art scripts: coverage masks from shape
functions, outline and shadow passes, and a deterministic PNG writer.

Standard library only, so both Blender's Python and /usr/bin/python3 can use it.
"""

import math
import struct
import zlib


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear_rgb(h):
    return tuple(srgb_to_linear(c) for c in hex_rgb(h))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


class Image:
    """RGBA in 0..1, y = 0 at the top row."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def get(self, x, y):
        return self.px[y * self.w + x]

    def put(self, x, y, rgba):
        self.px[y * self.w + x] = list(rgba)

    def fill(self, fn):
        """fn(x, y) -> rgba, per pixel centre."""
        for y in range(self.h):
            for x in range(self.w):
                self.px[y * self.w + x] = list(fn(x + 0.5, y + 0.5))

    def paint(self, mask, colour, alpha=1.0):
        """Source-over of a flat colour through a coverage mask."""
        if len(colour) == 3:
            colour = tuple(colour) + (1.0,)
        for i, m in enumerate(mask):
            a = m * colour[3] * alpha
            if a <= 0:
                continue
            d = self.px[i]
            out_a = a + d[3] * (1 - a)
            if out_a <= 0:
                continue
            for c in range(3):
                d[c] = (colour[c] * a + d[c] * d[3] * (1 - a)) / out_a
            d[3] = out_a

    def paint_fn(self, mask, colour_fn):
        """Like paint, with a colour per pixel centre: colour_fn(x, y) -> rgba."""
        for i, m in enumerate(mask):
            if m <= 0:
                continue
            x, y = i % self.w + 0.5, i // self.w + 0.5
            col = colour_fn(x, y)
            if len(col) == 3:
                col = tuple(col) + (1.0,)
            a = m * col[3]
            d = self.px[i]
            out_a = a + d[3] * (1 - a)
            if out_a <= 0:
                continue
            for c in range(3):
                d[c] = (col[c] * a + d[c] * d[3] * (1 - a)) / out_a
            d[3] = out_a

    def save(self, path):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows.extend(max(0, min(255, int(round(c * 255)))) for c in p)
        write_png(path, self.w, self.h, bytes(rows))


def write_png(path, w, h, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rgba_rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- masks

def mask(w, h, inside, ss=4):
    """Coverage (0..1) of the shape inside(x, y) -> bool, ss x ss samples a pixel."""
    out = [0.0] * (w * h)
    step = 1.0 / ss
    offs = [(i + 0.5) * step for i in range(ss)]
    n = float(ss * ss)
    for y in range(h):
        for x in range(w):
            c = 0
            for oy in offs:
                for ox in offs:
                    if inside(x + ox, y + oy):
                        c += 1
            out[y * w + x] = c / n
    return out


def grow(m, w, h, r):
    """Dilates a mask by r pixels (max over a disc)."""
    ri = int(math.ceil(r))
    disc = [(dx, dy) for dy in range(-ri, ri + 1) for dx in range(-ri, ri + 1) if dx * dx + dy * dy <= r * r]
    out = [0.0] * (w * h)
    for y in range(h):
        for x in range(w):
            best = 0.0
            for dx, dy in disc:
                xx, yy = x + dx, y + dy
                if 0 <= xx < w and 0 <= yy < h:
                    v = m[yy * w + xx]
                    if v > best:
                        best = v
                        if best >= 1.0:
                            break
            out[y * w + x] = best
    return out


def blur(m, w, h, r):
    """Box blur, twice (close to a gaussian)."""
    r = int(r)
    if r <= 0:
        return list(m)
    cur = list(m)
    for _ in range(2):
        tmp = [0.0] * (w * h)
        for y in range(h):
            for x in range(w):
                s, n = 0.0, 0
                for dx in range(-r, r + 1):
                    xx = x + dx
                    if 0 <= xx < w:
                        s += cur[y * w + xx]
                        n += 1
                tmp[y * w + x] = s / n
        out = [0.0] * (w * h)
        for y in range(h):
            for x in range(w):
                s, n = 0.0, 0
                for dy in range(-r, r + 1):
                    yy = y + dy
                    if 0 <= yy < h:
                        s += tmp[yy * w + x]
                        n += 1
                out[y * w + x] = s / n
        cur = out
    return cur


def shift(m, w, h, dx, dy):
    out = [0.0] * (w * h)
    for y in range(h):
        for x in range(w):
            xx, yy = x - dx, y - dy
            if 0 <= xx < w and 0 <= yy < h:
                out[y * w + x] = m[yy * w + xx]
    return out


# ---------------------------------------------------------------- shapes

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    pts = list(points)

    def inside(x, y):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def capsule(x0, y0, x1, y1, r):
    """A thick line segment with round ends."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= r * r
    return inside


def arc(cx, cy, r, width, a0, a1):
    """A ring segment between angles a0..a1 (degrees, 0 = +x, counter-clockwise on screen)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, *bs):
    return lambda x, y: a(x, y) and not any(b(x, y) for b in bs)
