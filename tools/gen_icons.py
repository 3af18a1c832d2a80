#!/usr/bin/python3
"""The desktop icons, made from the splash logo (assets/sprites/logo.png): the freedesktop hicolor
sizes under packaging/icons/hicolor/NxN/apps/pinvale3d.png, and the window's own icon
assets/icons/pinvale3d-64.png. Area-averaged in premultiplied alpha, so edges stay clean at 16 px.
numpy and the standard library only."""
import os
import struct
import zlib

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
NAME = "pinvale3d"


def read_png(path):
    """8-bit RGBA, not interlaced (as the generators write them)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 6 and interlace == 0, "need 8-bit RGBA"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    out = np.zeros((h, stride), np.uint8)
    prev = np.zeros(stride, np.int32)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = np.frombuffer(raw, np.uint8, stride, y * (stride + 1) + 1).astype(np.int32)
        if f == 0:
            cur = line
        elif f == 2:
            cur = (line + prev) & 255
        else:  # 1 (sub), 3 (average), 4 (Paeth) depend on the pixel to the left: one by one
            cur = np.zeros(stride, np.int32)
            for x in range(stride):
                a = cur[x - 4] if x >= 4 else 0
                b = prev[x]
                c = prev[x - 4] if x >= 4 else 0
                if f == 1:
                    p = a
                elif f == 3:
                    p = (a + b) // 2
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                cur[x] = (line[x] + p) & 255
        out[y] = cur
        prev = cur
    return out.reshape(h, w, 4).astype(np.float64) / 255


def write_png(path, rgba):
    a = np.clip(rgba * 255 + 0.5, 0, 255).astype(np.uint8)
    h, w = a.shape[:2]
    raw = b"".join(b"\x00" + a[y].tobytes() for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(png)


def area_weights(n_out, n_in):
    """Row i: how much of each source pixel falls in output pixel i (rows sum to 1)."""
    m = np.zeros((n_out, n_in))
    scale = n_in / n_out
    for i in range(n_out):
        lo, hi = i * scale, (i + 1) * scale
        for j in range(int(lo), min(n_in, int(np.ceil(hi)))):
            m[i, j] = min(hi, j + 1) - max(lo, j)
    return m / scale


def shrink(rgba, size):
    pre = rgba.copy()
    pre[..., :3] *= pre[..., 3:]
    m = area_weights(size, rgba.shape[0])
    small = np.stack([m @ pre[..., c] @ m.T for c in range(4)], axis=-1)
    alpha = small[..., 3:]
    small[..., :3] = np.where(alpha > 0, small[..., :3] / np.maximum(alpha, 1e-9), 0)
    return small


def main():
    logo = read_png(os.path.join(ROOT, "assets", "sprites", "logo.png"))
    for size in SIZES:
        icon = shrink(logo, size)
        write_png(os.path.join(ROOT, "packaging", "icons", "hicolor", f"{size}x{size}", "apps", NAME + ".png"), icon)
        if size == 64:
            write_png(os.path.join(ROOT, "assets", "icons", NAME + "-64.png"), icon)


if __name__ == "__main__":
    main()
