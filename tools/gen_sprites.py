#!/usr/bin/python3
"""Soft sprites: the ball's round shadow (assets/sprites/ball_shadow.png, black with a soft
radial alpha) and the touch-trail dot (assets/sprites/trail_dot.png, white with a soft edge)."""
import numpy as np

from pvgen import out_path, save_png


def radial(size, inner, power):
    c = (size - 1) / 2
    yy, xx = np.mgrid[0:size, 0:size]
    r = np.hypot(xx - c, yy - c) / c
    return np.clip((1 - r) / (1 - inner), 0, 1) ** power


if __name__ == "__main__":
    a = radial(128, 0.35, 1.6) * 0.85
    save_png(out_path("sprites", "ball_shadow.png"), np.dstack([np.zeros((128, 128, 3)), a]))
    a = radial(64, 0.2, 2.0)
    save_png(out_path("sprites", "trail_dot.png"), np.dstack([np.ones((64, 64, 3)), a]))
    print("sprites: done")
