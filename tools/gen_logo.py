#!/usr/bin/python3
"""The splash logo (assets/sprites/logo.png): a round badge with a gold rim, a white pin with two
red stripes and a red ball rolling in front of it. The title text is set in the splash scene."""
import numpy as np

from pvgen import out_path, save_png

SIZE = 512


def smooth_step(d, width=1.5):
    # Coverage from a signed distance (negative inside), anti-aliased over `width` pixels.
    return np.clip(0.5 - d / width, 0, 1)


def over(dst, rgb, alpha):
    a = alpha[..., None]
    dst[..., :3] = dst[..., :3] * (1 - a) + np.asarray(rgb, float) * a
    dst[..., 3:] = dst[..., 3:] * (1 - a) + a


def pin_half_width(t):
    # The pin's profile along its height (t = 0 top, 1 base), as a share of its height: a few
    # knots joined by straight lines, then smoothed so that the head and the belly are round.
    knots_t = [0.0, 0.02, 0.08, 0.14, 0.24, 0.30, 0.38, 0.55, 0.72, 0.88, 1.0]
    knots_w = [0.0, 0.040, 0.070, 0.075, 0.058, 0.045, 0.060, 0.110, 0.118, 0.090, 0.062]
    fine_t = np.linspace(-0.1, 1.1, 1201)
    fine_w = np.interp(fine_t, knots_t, knots_w, left=0.0, right=knots_w[-1])
    kernel = np.hanning(61)
    fine_w = np.convolve(fine_w, kernel / kernel.sum(), mode="same")
    return np.interp(t, fine_t, fine_w)


if __name__ == "__main__":
    img = np.zeros((SIZE, SIZE, 4))
    yy, xx = np.mgrid[0:SIZE, 0:SIZE].astype(float)
    c = (SIZE - 1) / 2
    r = np.hypot(xx - c, yy - c)
    # Badge: night-blue disc, lighter at the top, with a gold rim.
    shade = np.clip(1 - (yy / SIZE) * 0.7, 0, 1)[..., None]
    disc = smooth_step(r - 240)
    over(img, np.ones(3), disc)
    img[..., :3] = np.where(disc[..., None] > 0, np.array([0.10, 0.16, 0.36]) * (0.6 + 0.6 * shade), img[..., :3])
    over(img, [0.98, 0.78, 0.30], smooth_step(np.abs(r - 232) - 8))

    # Pin, standing left of centre.
    top, height, px = 70.0, 360.0, c - 40
    t = (yy - top) / height
    half = pin_half_width(np.clip(t, 0, 1)) * height
    inside = (t >= 0) & (t <= 1)
    pin = smooth_step(np.where(inside, np.abs(xx - px) - half, 99))
    over(img, [0.97, 0.97, 0.95], pin)
    for s0, s1 in ((0.25, 0.28), (0.31, 0.34)):
        over(img, [0.85, 0.12, 0.12], pin * ((t > s0) & (t < s1)))
    # Ball in front, lower right, with a highlight and three finger holes.
    bx, by, br = c + 70, c + 110, 95.0
    db = np.hypot(xx - bx, yy - by)
    ball = smooth_step(db - br)
    light = np.clip(1 - np.hypot(xx - (bx - 35), yy - (by - 40)) / (br * 1.6), 0, 1)
    colour = np.array([0.55, 0.04, 0.06])[None, None, :] + light[..., None] ** 2 * np.array([0.45, 0.35, 0.35])
    a = ball[..., None]
    img[..., :3] = img[..., :3] * (1 - a) + colour * a
    img[..., 3:] = img[..., 3:] * (1 - a) + a
    for hx, hy, hr in ((bx + 10, by - 45, 11), (bx + 38, by - 30, 11), (bx + 24, by + 2, 13)):
        over(img, [0.12, 0.02, 0.03], smooth_step(np.hypot(xx - hx, yy - hy) - hr))
    save_png(out_path("sprites", "logo.png"), img)
    print("logo: done")
