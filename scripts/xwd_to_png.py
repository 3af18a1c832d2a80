#!/usr/bin/python3
"""xwd_to_png.py IN.xwd OUT.png: a 24/32-bit TrueColor XWD dump (as Xvfb's -fbdir writes its
screen) as a PNG; standard library only."""
import struct, sys, zlib

def main(src, dst):
    data = open(src, 'rb').read()
    f = struct.unpack('>25I', data[:100])
    header, width, height, order, bpp, stride, ncolors = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
    if bpp != 32:
        sys.exit('xwd_to_png: only 32 bits per pixel are read, this dump has %d' % bpp)
    pixels = data[header + 12 * ncolors:]
    raw = bytearray()
    for y in range(height):
        row = pixels[y * stride:y * stride + width * 4]
        raw.append(0)
        for x in range(0, width * 4, 4):
            b, g, r = (row[x], row[x + 1], row[x + 2]) if order == 0 else (row[x + 3], row[x + 2], row[x + 1])
            raw += bytes((r, g, b))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 6)) + chunk(b'IEND', b'')
    open(dst, 'wb').write(png)

if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
