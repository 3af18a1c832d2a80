import os, json, math
from pngwrite import write_png, clamp01, rounded_sdf
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'sprites')
os.makedirs(OUT, exist_ok=True)

def save(name, w, h, f, meta=None):
    write_png(f'{OUT}/{name}.png', w, h, f)
    if meta: json.dump(meta, open(f'{OUT}/{name}.json', 'w'))

# 9-slice rounded panel, white (tinted by Image colour)
def panel(x, y, w=64, h=64, r=18):
    d = rounded_sdf(x, y, w, h, r)
    return (255, 255, 255, 255 * clamp01(0.5 - d))
save('panel', 64, 64, panel, {"border": [22, 22, 22, 22]})

# button: rounded, light top-to-bottom shading and a soft darker rim at the bottom
def button(x, y, w=64, h=64, r=20):
    d = rounded_sdf(x, y, w, h, r)
    a = clamp01(0.5 - d)
    t = y / (h - 1)
    shade = 255 - 40 * t
    if y > h - 7: shade -= 35 * (y - (h - 7)) / 6
    rim = clamp01(1 + d / 2.0)  # darker within 2px of the edge
    shade -= 30 * rim
    return (shade, shade, shade, 255 * a)
save('button', 64, 64, button, {"border": [24, 24, 24, 24]})

# scorecard cell: white with a thin grey frame
def cell(x, y, n=16):
    edge = x == 0 or y == 0 or x == n - 1 or y == n - 1
    return (150, 150, 160, 255) if edge else (255, 255, 255, 255)
save('cell', 16, 16, cell, {"border": [2, 2, 2, 2]})

def disc(x, y, n=64):
    d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) - (n / 2 - 1.5)
    return (255, 255, 255, 255 * clamp01(0.5 - d))
save('circle', 64, 64, disc)

def ring(x, y, n=64):
    rr = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2)
    d = abs(rr - (n / 2 - 7)) - 5
    return (255, 255, 255, 255 * clamp01(0.5 - d))
save('ring', 64, 64, ring)

def check(x, y, n=32):
    # two thick strokes
    def seg(px, py, ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy))
        return math.hypot(px - ax - t * vx, py - ay - t * vy)
    p = (x + 0.5, y + 0.5)
    d = min(seg(*p, 6, 17, 13, 24), seg(*p, 13, 24, 26, 8)) - 3
    return (255, 255, 255, 255 * clamp01(0.5 - d))
save('check', 32, 32, check)

# chevron pointing down (the scorecard arrow: turned 180 degrees when the card is in)
def chevron(x, y, n=64):
    def seg(px, py, ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy))
        return math.hypot(px - ax - t * vx, py - ay - t * vy)
    p = (x + 0.5, y + 0.5)
    d = min(seg(*p, 14, 22, 32, 42), seg(*p, 32, 42, 50, 22)) - 5
    return (255, 255, 255, 255 * clamp01(0.5 - d))
save('chevron_down', 64, 64, chevron)

def pause(x, y, n=64):
    d1 = rounded_sdf(x - 14, y, 14, 40 + 12, 3) if 0 else None
    inbar = lambda cx: max(abs(x + 0.5 - cx) - 6, abs(y + 0.5 - 32) - 18)
    d = min(inbar(24), inbar(40))
    return (255, 255, 255, 255 * clamp01(0.5 - d))
save('pause', 64, 64, pause)

# soft dark blob for the ball's shadow on the lane
def shadow(x, y, n=64):
    r = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
    a = clamp01(1 - r) ** 1.6
    return (0, 0, 0, 235 * a)
save('shadow', 64, 64, shadow)

# menu background: deep blue to violet with faint lane-board stripes and a warm glow at the bottom
def menu_bg(x, y, w=128, h=256):
    t = y / (h - 1)
    top = (14, 22, 48); mid = (30, 36, 86); bot = (60, 28, 70)
    if t < 0.6:
        k = t / 0.6; c = [top[i] + (mid[i] - top[i]) * k for i in range(3)]
    else:
        k = (t - 0.6) / 0.4; c = [mid[i] + (bot[i] - mid[i]) * k for i in range(3)]
    stripe = 6 if (x // 8) % 2 == 0 else 0
    glow = 40 * clamp01(1 - math.hypot((x - w / 2) / (w * 0.6), (y - h) / (h * 0.35)))
    return (c[0] + stripe + glow, c[1] + stripe + glow * 0.6, c[2] + stripe + glow * 0.3, 255)
save('menu_bg', 128, 256, menu_bg)

# a pin silhouette for the on-screen pin indicators
def pin_icon(x, y, w=32, h=64):
    yy = (y + 0.5) / h  # 0 top .. 1 bottom
    prof = [(0.0, 0.0), (0.04, 0.22), (0.16, 0.30), (0.30, 0.17), (0.40, 0.14), (0.62, 0.42), (0.92, 0.30), (1.0, 0.22)]
    for i in range(len(prof) - 1):
        if prof[i][0] <= yy <= prof[i + 1][0]:
            k = (yy - prof[i][0]) / (prof[i + 1][0] - prof[i][0] + 1e-9)
            r = prof[i][1] + (prof[i + 1][1] - prof[i][1]) * k
            break
    else:
        r = 0
    if yy < 0.06: r = 0.22 * math.sqrt(max(0, yy / 0.06))
    d = abs(x + 0.5 - w / 2) - r * w
    a = clamp01(0.5 - d)
    col = (250, 250, 250)
    if 0.28 <= yy <= 0.32 or 0.34 <= yy <= 0.37: col = (220, 40, 40)
    return (*col, 255 * a)
save('pin_icon', 32, 64, pin_icon)
print('sprites written')

# Masking-panel picture: dark navy with "PINVALE 3D" in a 5x7 pixel font and a warm strip light.
FONT = {
 'P': ["1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."],
 'I': ["11111", "..1..", "..1..", "..1..", "..1..", "..1..", "11111"],
 'N': ["1...1", "11..1", "1.1.1", "1.1.1", "1..11", "1...1", "1...1"],
 'V': ["1...1", "1...1", "1...1", "1...1", ".1.1.", ".1.1.", "..1.."],
 'A': [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
 'L': ["1....", "1....", "1....", "1....", "1....", "1....", "11111"],
 'E': ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
 '3': ["1111.", "....1", "....1", ".111.", "....1", "....1", "1111."],
 'D': ["1111.", "1...1", "1...1", "1...1", "1...1", "1...1", "1111."],
 ' ': ["....."] * 7,
}
def masking():
    W, H, cell = 512, 128, 6
    msg = "PINVALE 3D"
    tw = len(msg) * 6 * cell - cell
    x0, y0 = (W - tw) // 2, 26
    def lit(x, y):
        gx, gy = (x - x0) // cell, (y - y0) // cell
        if x < x0 or y < y0 or gy >= 7: return False
        ch, cx = divmod(gx, 6)
        if ch >= len(msg) or cx >= 5: return False
        return FONT[msg[ch]][gy][cx] == '1'
    def px(x, y):
        base = [16, 22, 46]
        if lit(x, y): return (255, 214, 110, 255)
        # soft glow around letters
        glow = 0
        for dx, dy in ((-4, 0), (4, 0), (0, -4), (0, 4)):
            if lit(x + dx, y + dy): glow += 14
        if 100 <= y <= 104: return (255, 227, 160, 255)
        return (base[0] + glow, base[1] + glow * 0.8, base[2] + glow * 0.3, 255)
    save('masking', W, H, px)
masking()

# Shot badges (strike, spare, double, turkey, gutter): a word on a bright rounded plate.
FONT.update({
 'S': [".1111", "1....", "1....", ".111.", "....1", "....1", "1111."],
 'T': ["11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."],
 'R': ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
 'K': ["1...1", "1..1.", "1.1..", "11...", "1.1..", "1..1.", "1...1"],
 'O': [".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
 'U': ["1...1", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
 'B': ["1111.", "1...1", "1...1", "1111.", "1...1", "1...1", "1111."],
 'Y': ["1...1", "1...1", ".1.1.", "..1..", "..1..", "..1..", "..1.."],
 'G': [".1111", "1....", "1....", "1.111", "1...1", "1...1", ".111."],
 '!': ["..1..", "..1..", "..1..", "..1..", "..1..", ".....", "..1.."],
})
def badge(name, word, c1, c2):
    cell = 8
    W, H = len(word) * 6 * cell + 5 * cell, 7 * cell + 6 * cell
    x0, y0 = 3 * cell, 3 * cell
    def glyph(x, y):
        gx, gy = (x - x0) // cell, (y - y0) // cell
        if x < x0 or y < y0 or gy >= 7 or gy < 0: return False
        ch, cx = divmod(gx, 6)
        return ch < len(word) and cx < 5 and FONT[word[ch]][gy][cx] == '1'
    def px(x, y):
        d = rounded_sdf(x, y, W, H, 26)
        a = clamp01(0.5 - d)
        if a <= 0: return (0, 0, 0, 0)
        if glyph(x, y): return (255, 255, 255, 255)
        if glyph(x - 3, y - 3): return (40, 20, 10, 255 * a)  # drop shadow
        t = y / H
        c = [c1[i] + (c2[i] - c1[i]) * t for i in range(3)]
        rim = clamp01(1 + d / 4.0)
        return (c[0] * (1 - 0.3 * rim), c[1] * (1 - 0.3 * rim), c[2] * (1 - 0.3 * rim), 255 * a)
    save(name, W, H, px, {"pixelsPerUnit": 100})
badge('badge_strike', 'STRIKE!', (255, 200, 60), (230, 90, 20))
badge('badge_spare', 'SPARE!', (110, 200, 255), (30, 90, 200))
badge('badge_double', 'DOUBLE!', (255, 120, 200), (190, 30, 120))
badge('badge_turkey', 'TURKEY!', (255, 150, 60), (190, 40, 30))
badge('badge_gutter', 'GUTTER', (150, 160, 175), (70, 78, 92))
