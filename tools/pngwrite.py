# Tiny PNG writer and sprite painters (no PIL here).
import zlib, struct, math

def write_png(path, w, h, px):
    """px: function (x, y) -> (r, g, b, a) in 0..255, y from top."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r, g, b, a = px(x, y)
            raw += bytes((max(0, min(255, int(round(r)))), max(0, min(255, int(round(g)))),
                          max(0, min(255, int(round(b)))), max(0, min(255, int(round(a))))))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def clamp01(v): return max(0.0, min(1.0, v))

def rounded_sdf(x, y, w, h, r):
    # signed distance to a rounded rectangle centred in w x h (pixel centres)
    px, py = x + 0.5 - w / 2, y + 0.5 - h / 2
    qx, qy = abs(px) - (w / 2 - r), abs(py) - (h / 2 - r)
    out = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0)
    return out - r
