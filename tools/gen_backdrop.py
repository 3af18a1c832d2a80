#!/usr/bin/python3
"""Surroundings of the lane (assets/meshes/backdrop.glb): the neighbouring lanes on both sides,
the masking panel above the pin deck, the dark hall around it. Textures: the lane's own plus
assets/textures/masking.png.

Sub-meshes, in order (materials named the same):
  0 lane_wood   the neighbours' lane tops (16 units apart, same arrows and dots)
  1 deck_wood   the neighbours' pin decks
  2 gutter      the neighbours' gutters (flat strips, seen from afar)
  3 cap         the capping between lanes and the floor in front of the hall's side walls
  4 masking     the masking panel across all lanes above the decks (z = 93, y 6.5..11)
  5 pit_dark    the neighbours' pit openings, the back wall, the side walls and the ceiling
World coordinates, symmetric in x.
"""
import numpy as np

from gen_lane import CAP_OUT, CAP_Y, DECK_Z0, DECK_Z1, GUTTER_OUT, HALF, PIT_Z1, check_winding
from pvgen import Prim, fbm, out_path, save_png, write_glb

PITCH = 16.0
Z0 = 30.0


def build_mesh():
    lane, deck, gutter, cap, mask, dark = (Prim(n) for n in ("lane_wood", "deck_wood", "gutter", "cap", "masking",
                                                             "pit_dark"))
    up = (0, 1, 0)
    for k in (-2, -1, 1, 2):
        cx = k * PITCH
        lane.quad((cx - HALF, 0, Z0), (cx + HALF, 0, Z0), (cx + HALF, 0, DECK_Z0), (cx - HALF, 0, DECK_Z0),
                  (0, 1), (1, 1), (1, 0), (0, 0), normal=up)
        deck.quad((cx - HALF, 0, DECK_Z0), (cx + HALF, 0, DECK_Z0), (cx + HALF, 0, DECK_Z1), (cx - HALF, 0, DECK_Z1),
                  (0, 1), (1, 1), (1, 0), (0, 0), normal=up)
        for s in (-1, 1):
            a, b = sorted((cx + s * HALF, cx + s * GUTTER_OUT))
            gutter.quad((a, -0.6, Z0), (b, -0.6, Z0), (b, -0.6, DECK_Z1), (a, -0.6, DECK_Z1),
                        (0, 13), (1, 13), (1, 0), (0, 0), normal=up)
            a, b = sorted((cx + s * GUTTER_OUT, cx + s * CAP_OUT))
            cap.quad((a, CAP_Y, Z0), (b, CAP_Y, Z0), (b, CAP_Y, DECK_Z0), (a, CAP_Y, DECK_Z0), (0, 15), (0.25, 15),
                     (0.25, 0), (0, 0), normal=up)
        # The neighbour's pit: a dark opening behind its deck.
        dark.quad((cx - CAP_OUT, -2.5, DECK_Z1), (cx + CAP_OUT, -2.5, DECK_Z1), (cx + CAP_OUT, -2.5, PIT_Z1),
                  (cx - CAP_OUT, -2.5, PIT_Z1), (0, 1), (2, 1), (2, 0), (0, 0), normal=up)
    # Kickback blocks between the lanes along the decks (their tops and fronts).
    for k in (-2, -1, 0, 1, 2):
        for s in (-1, 1):
            if k == 0:
                continue
            cx = k * PITCH
            a, b = sorted((cx + s * GUTTER_OUT, cx + s * CAP_OUT))
            cap.quad((a, 1.5, DECK_Z0), (b, 1.5, DECK_Z0), (b, 1.5, DECK_Z1), (a, 1.5, DECK_Z1),
                     (0, 0.25), (0.25, 0.25), (0.25, 0), (0, 0), normal=up)
            cap.quad((a, 0, DECK_Z0), (b, 0, DECK_Z0), (b, 1.5, DECK_Z0), (a, 1.5, DECK_Z0),
                     (0, 1), (0.25, 1), (0.25, 0.6), (0, 0.6), normal=(0, 0, -1))
    X = 2.5 * PITCH + CAP_OUT
    # Masking panel: one long face toward the bowlers; u spans one lane per picture width.
    mask.quad((-X, 6.5, DECK_Z0), (X, 6.5, DECK_Z0), (X, 11.5, DECK_Z0), (-X, 11.5, DECK_Z0),
              (-X / PITCH + 0.5, 1), (X / PITCH + 0.5, 1), (X / PITCH + 0.5, 0), (-X / PITCH + 0.5, 0),
              normal=(0, 0, -1))
    # Back wall of the hall behind every pit, side walls and a ceiling.
    dark.quad((-X, -2.5, PIT_Z1), (X, -2.5, PIT_Z1), (X, 6.5, PIT_Z1), (-X, 6.5, PIT_Z1),
              (0, 1), (2 * X / 8, 1), (2 * X / 8, 0), (0, 0), normal=(0, 0, -1))
    for s in (-1, 1):
        dark.quad((s * X, -0.7, Z0 - 10), (s * X, -0.7, PIT_Z1), (s * X, 14, PIT_Z1), (s * X, 14, Z0 - 10),
                  (0, 1), (11, 1), (11, 0), (0, 0), normal=(-s, 0, 0))
    dark.quad((-X, 11.5, Z0 - 10), (X, 11.5, Z0 - 10), (X, 11.5, DECK_Z0), (-X, 11.5, DECK_Z0),
              (0, 0), (10, 0), (10, 8), (0, 8), normal=(0, -1, 0))
    return [lane, deck, gutter, cap, mask, dark]


def masking_texture():
    """Dark panel with a soft glowing pin-and-ball emblem in the middle of each lane's stretch."""
    h, w = 256, 512
    rng = np.random.default_rng(41)
    n = fbm(h, w, 64, rng, 3)
    yy, xx = np.mgrid[0:h, 0:w]
    v = yy / h
    img = np.stack([0.05 + 0.03 * (1 - v), 0.06 + 0.04 * (1 - v), 0.12 + 0.08 * (1 - v)], -1)
    img *= (0.9 + 0.2 * n)[..., None]
    # Neon strip along the bottom edge.
    glow = np.exp(-((yy - (h - 14)) / 4.0) ** 2)
    img += glow[..., None] * np.array([0.1, 0.55, 0.9])
    # Emblem: a ball flanked by two pins (symmetric, so the loader's x mirror changes nothing).
    cx, cy = w / 2, h * 0.45
    ball = np.hypot(xx - cx, yy - cy) < 38
    img[ball] = img[ball] * 0.2 + np.array([0.85, 0.25, 0.2]) * 0.8
    for s in (-1, 1):
        px = cx + s * 78
        rel = (yy - (cy - 55)) / 110.0  # 0 at the top of the pin, 1 at its base
        prof = np.interp(rel, [0, 0.1, 0.25, 0.38, 0.7, 1.0], [0, 11, 9, 7, 19, 10])
        pin = (rel >= 0) & (rel <= 1) & (np.abs(xx - px) < prof)
        img[pin] = img[pin] * 0.2 + np.array([0.92, 0.92, 0.95]) * 0.8
        stripe = pin & (np.abs(rel - 0.3) < 0.025)
        img[stripe] = np.array([0.8, 0.1, 0.1])
    return img


if __name__ == "__main__":
    prims = build_mesh()
    for p in prims:
        p.orient()
    check_winding(prims)
    write_glb(out_path("meshes", "backdrop.glb"), [("backdrop", prims)])
    save_png(out_path("textures", "masking.png"), masking_texture())
    print("backdrop: done")
