#!/usr/bin/python3
"""The lane: surface, gutters, caps and kickbacks, pin deck and pit (assets/meshes/lane.glb), its
textures (assets/textures/lane_wood, deck_wood, gutter, cap, pit_dark) and the gutters' collision
shapes (assets/prefabs/gutters.json), which follow the channels' mesh.

One mesh, five sub-meshes in this order (materials named the same):
  0 lane_wood  lane top, x -5.5..5.5, z 30..93, y 0 (plus its front edge)
  1 deck_wood  pin deck top, z 93..108, with the ten pin spots in its picture
  2 gutter     two round channels, |x| 5.5..7.7, 0.6 deep, z 30..108: wide enough for the ball
               (radius 1) to sit in, on their bottom
  3 cap        capping beyond the gutters (|x| 7.7..8, y 0.01) and the kickbacks along the deck (1.5 high)
  4 pit        pit floor (y -4.5, z 108..120), side walls (|x| 8), back cushion (z 120, up to y 6);
               deep enough that a ball or pin in it is out of sight from the lane
Coordinates are world coordinates (the node sits at the origin). Symmetric in x.
"""
import numpy as np

from pvgen import Prim, fbm, out_path, save_png, value_noise, write_glb
from scene_json import save as save_scene

LANE_Z0, DECK_Z0, DECK_Z1, PIT_Z1 = 30.0, 93.0, 108.0, 120.0
HALF, GUTTER_OUT, CAP_OUT = 5.5, 7.7, 8.0
GUTTER_DEPTH, KICK_H, PIT_Y, BACK_TOP, CAP_Y = 0.6, 1.5, -4.5, 6.0, 0.01
# The gutters' collision: one box per facet of the channel, from the lane's collider front
# (z 25) to the pit, on the ground layer (the ball's shadow ray finds them). Four facets hold the
# ball within 0.03 of the round channel; every facet is a pair to test for each pin beside it.
# Each slab is 3 deep: a pin driven into the channel at the end of the deck went through a
# slab of 1 and fell out of the world.
GUTTER_COLLIDER_Z0, GUTTER_FACETS, GUTTER_SLAB, GROUND_LAYER, SEAM_OVERLAP = 25.0, 4, 3.0, 8, 0.025

BOARDS = 39
PINS = [(0, 96), (-1.41, 98.44), (1.41, 98.44), (-2.82, 100.88), (0, 100.88), (2.82, 100.88),
        (-4.23, 103.32), (-1.41, 103.32), (1.41, 103.32), (4.23, 103.32)]


def gutter_profile(side, n):
    """Points (x, y) and inward normals of a channel's circular cross-section, from the lane edge
    outward: n + 1 points on the arc through (HALF, 0), (GUTTER_OUT, 0) that dips GUTTER_DEPTH."""
    half_w = (GUTTER_OUT - HALF) / 2
    radius = (half_w ** 2 + GUTTER_DEPTH ** 2) / (2 * GUTTER_DEPTH)
    cx, cy = side * (HALF + GUTTER_OUT) / 2, radius - GUTTER_DEPTH
    a0 = np.arcsin(half_w / radius)
    t = np.linspace(-a0, a0, n + 1) * side
    xs, ys = cx + radius * np.sin(t), cy - radius * np.cos(t)
    return xs, ys, -np.sin(t), np.cos(t)


def build_mesh():
    lane = Prim("lane_wood")
    L = DECK_Z0 - LANE_Z0
    # Top: v = 0 at the pin end (top of the picture), v = 1 at the foul line.
    lane.quad((-HALF, 0, LANE_Z0), (HALF, 0, LANE_Z0), (HALF, 0, DECK_Z0), (-HALF, 0, DECK_Z0),
              (0, 1), (1, 1), (1, 0), (0, 0), normal=(0, 1, 0))
    lane.quad((-HALF, -1, LANE_Z0), (HALF, -1, LANE_Z0), (HALF, 0, LANE_Z0), (-HALF, 0, LANE_Z0),
              (0, 1), (1, 1), (1, 0.995), (0, 0.995), normal=(0, 0, -1))
    assert L > 0

    deck = Prim("deck_wood")
    deck.quad((-HALF, 0, DECK_Z0), (HALF, 0, DECK_Z0), (HALF, 0, DECK_Z1), (-HALF, 0, DECK_Z1),
              (0, 1), (1, 1), (1, 0), (0, 0), normal=(0, 1, 0))

    gutter = Prim("gutter")
    n = 16
    for side in (-1, 1):
        xs, ys, nx, ny = gutter_profile(side, n)
        zs = np.array([LANE_Z0, DECK_Z1])
        P = np.zeros((n + 1, 2, 3))
        N = np.zeros_like(P)
        UV = np.zeros((n + 1, 2, 2))
        for i in range(n + 1):
            for j, z in enumerate(zs):
                P[i, j] = (xs[i], ys[i], z)
                N[i, j] = (nx[i], ny[i], 0)
                UV[i, j] = (i / n, (z - LANE_Z0) / 6.0)
        if side < 0:
            P, N, UV = P[::-1], N[::-1], UV[::-1]
        gutter.grid(P, N, UV)

    cap = Prim("cap")
    for s in (-1, 1):
        x0, x1 = s * GUTTER_OUT, s * CAP_OUT
        lo, hi = min(x0, x1), max(x0, x1)
        # Capping along the lane, a hair above the floor between the lanes that it lies on.
        cap.quad((lo, CAP_Y, LANE_Z0), (hi, CAP_Y, LANE_Z0), (hi, CAP_Y, DECK_Z0), (lo, CAP_Y, DECK_Z0),
                 (0, (DECK_Z0 - LANE_Z0) / 4), (0.25, (DECK_Z0 - LANE_Z0) / 4), (0.25, 0), (0, 0), normal=(0, 1, 0))
        # Kickback: inner face, top, front face.
        zs = (DECK_Z0, DECK_Z1)
        if s > 0:
            cap.quad((x0, 0, zs[1]), (x0, 0, zs[0]), (x0, KICK_H, zs[0]), (x0, KICK_H, zs[1]),
                     (0, 1), (3.75, 1), (3.75, 0.6), (0, 0.6), normal=(-1, 0, 0))
        else:
            cap.quad((x0, 0, zs[0]), (x0, 0, zs[1]), (x0, KICK_H, zs[1]), (x0, KICK_H, zs[0]),
                     (0, 1), (3.75, 1), (3.75, 0.6), (0, 0.6), normal=(1, 0, 0))
        cap.quad((lo, KICK_H, zs[0]), (hi, KICK_H, zs[0]), (hi, KICK_H, zs[1]), (lo, KICK_H, zs[1]),
                 (0, 0.25), (0.25, 0.25), (0.25, 0), (0, 0), normal=(0, 1, 0))
        cap.quad((lo, 0, zs[0]), (hi, 0, zs[0]), (hi, KICK_H, zs[0]), (lo, KICK_H, zs[0]),
                 (0, 1), (0.25, 1), (0.25, 0.6), (0, 0.6), normal=(0, 0, -1))

    pit = Prim("pit")
    W = 2 * CAP_OUT
    pit.quad((-CAP_OUT, PIT_Y, DECK_Z1), (CAP_OUT, PIT_Y, DECK_Z1), (CAP_OUT, PIT_Y, PIT_Z1), (-CAP_OUT, PIT_Y, PIT_Z1),
             (0, 1), (2, 1), (2, 0), (0, 0), normal=(0, 1, 0))
    # Back of the deck, facing the pit.
    pit.quad((CAP_OUT, PIT_Y, DECK_Z1), (-CAP_OUT, PIT_Y, DECK_Z1), (-CAP_OUT, 0, DECK_Z1), (CAP_OUT, 0, DECK_Z1),
             (0, 1), (2, 1), (2, 0.7), (0, 0.7), normal=(0, 0, 1))
    # Back cushion.
    hgt = BACK_TOP - PIT_Y
    pit.quad((CAP_OUT, PIT_Y, PIT_Z1), (-CAP_OUT, PIT_Y, PIT_Z1), (-CAP_OUT, BACK_TOP, PIT_Z1), (CAP_OUT, BACK_TOP, PIT_Z1),
             (0, 1), (W / 8, 1), (W / 8, 0), (0, 0), normal=(0, 0, -1))
    # Side walls of the pit (and above the kickbacks toward the back).
    for s in (-1, 1):
        x = s * CAP_OUT
        a, b = (DECK_Z1, PIT_Z1) if s > 0 else (PIT_Z1, DECK_Z1)
        pit.quad((x, PIT_Y, a), (x, PIT_Y, b), (x, BACK_TOP, b), (x, BACK_TOP, a),
                 (0, 1), (12 / 8, 1), (12 / 8, 0), (0, 0), normal=(-s, 0, 0))
    return [lane, deck, gutter, cap, pit]


def check_winding(prims):
    """Every triangle's winding must agree with its normals (front = counter-clockwise)."""
    for pr in prims:
        p = np.asarray(pr.pos)
        nn = np.asarray(pr.nrm)
        idx = np.asarray(pr.idx).reshape(-1, 3)
        n = np.cross(p[idx[:, 1]] - p[idx[:, 0]], p[idx[:, 2]] - p[idx[:, 0]])
        bad = np.einsum("ij,ij->i", n, nn[idx[:, 0]]) < 0
        assert not bad.any(), "%s: %d triangles face the wrong way" % (pr.material, bad.sum())


# ---------------------------------------------------------------- textures
def wood(h, w, boards, rng, light, dark, board_len_px):
    """Boards running along the picture's height: per-board tone, long grain, butt joints."""
    bw = w / boards
    x = np.arange(w)
    board = np.minimum((x / bw).astype(int), boards - 1)
    tone = rng.uniform(-1, 1, boards)
    # Grain: noise stretched along the boards.
    g = value_noise(h // 16, w, 2, rng)
    g = np.repeat(g, 16, axis=0)
    g2 = value_noise(h // 64, w, 3, rng)
    g2 = np.repeat(g2, 64, axis=0)
    fine = fbm(h, w, 64, rng, 3)
    t = 0.5 + 0.22 * tone[board][None, :] + 0.18 * (g - 0.5) + 0.15 * (g2 - 0.5) + 0.2 * (fine - 0.5)
    img = light[None, None, :] * (1 - t[..., None]) + dark[None, None, :] * t[..., None]
    # Seams between boards.
    edge = np.abs((x / bw) - np.round(x / bw)) * bw
    img *= (0.72 + 0.28 * np.clip(edge / 1.2, 0, 1))[None, :, None]
    # Butt joints at staggered positions per board.
    for b in range(boards):
        off = rng.uniform(0, board_len_px)
        for y in np.arange(off, h, board_len_px):
            y = int(y)
            x0, x1 = int(b * bw), int((b + 1) * bw)
            img[max(0, y - 1):y + 1, x0:x1] *= 0.8
    return img


def lane_texture():
    h, w = 4096, 1024
    rng = np.random.default_rng(31)
    img = wood(h, w, BOARDS, rng, np.array([0.93, 0.78, 0.55]), np.array([0.72, 0.50, 0.28]), 900)
    L = DECK_Z0 - LANE_Z0
    bw = w / BOARDS
    yy, xx = np.mgrid[0:h, 0:w]

    def row(z):
        return (DECK_Z0 - z) / L * h

    arrow_col = np.array([0.16, 0.09, 0.05])
    # Seven chevrons on boards 5, 10, ... 35; the middle one farthest down the lane.
    for k, b in enumerate((5, 10, 15, 20, 25, 30, 35)):
        cx = (b - 0.5) * bw
        tip_z = 72.0 - abs(b - 20) / 5 * 0.9
        tip, base = row(tip_z), row(tip_z - 2.6)
        half = bw * 0.9
        t = (yy - tip) / (base - tip)
        inside = (t >= 0) & (t <= 1) & (np.abs(xx - cx) <= t * half)
        notch = (t > 0.72) & (np.abs(xx - cx) < (t - 0.72) / 0.28 * half * 0.55)
        m = inside & ~notch
        img[m] = img[m] * 0.15 + arrow_col * 0.85
    # Dots: boards 3, 5, 8, 11, 14 from each side.
    for b in (3, 5, 8, 11, 14):
        for bb in (b, BOARDS + 1 - b):
            cx, cy = (bb - 0.5) * bw, row(60.0)
            r = bw * 0.32
            d = np.hypot(xx - cx, (yy - cy) * 1.0)
            m = d < r
            img[m] = img[m] * 0.15 + arrow_col * 0.85
    # Foul line at the near end.
    img[-12:] = np.array([0.08, 0.06, 0.05])
    # A hint of oil toward the middle of the lane (slightly darker and richer).
    oil = np.exp(-((xx - w / 2) / (w * 0.33)) ** 2) * (yy / h)
    img *= (1 - 0.07 * oil)[..., None]
    # Drawn at twice the rows it keeps: the lane is seen down its length, where half the rows
    # are all a screen shows, and the picture costs half the memory.
    return 0.5 * (img[0::2] + img[1::2])


def deck_texture():
    h, w = 1024, 768
    rng = np.random.default_rng(32)
    img = wood(h, w, BOARDS, rng, np.array([0.98, 0.88, 0.70]), np.array([0.84, 0.68, 0.46]), 2000)
    yy, xx = np.mgrid[0:h, 0:w]
    for x, z in PINS:
        # u follows x (the loader mirrors x, so mirror here too: the pattern is symmetric anyway).
        cx = (x + HALF) / (2 * HALF) * w
        cy = (DECK_Z1 - z) / (DECK_Z1 - DECK_Z0) * h
        d = np.hypot((xx - cx) / (w / 11), (yy - cy) / (h / 15))
        ring = (d < 0.26)
        img[ring] = img[ring] * 0.35 + np.array([0.25, 0.12, 0.06]) * 0.65
    img[:6] *= 0.6
    return img


def gutter_texture():
    h, w = 256, 128
    rng = np.random.default_rng(33)
    brushed = np.repeat(value_noise(2, w, 1, rng), h // 2, axis=0)
    n = fbm(h, w, 32, rng, 3)
    v = 0.42 + 0.08 * (brushed - 0.5) + 0.06 * (n - 0.5)
    img = np.stack([v * 0.92, v * 0.95, v * 1.05], -1)
    # Darker streaks at the bottom of the channel where balls ride.
    x = np.arange(w) / w
    img *= (1 - 0.25 * np.exp(-((x - 0.5) / 0.12) ** 2))[None, :, None]
    return img


def cap_texture():
    h, w = 256, 64
    rng = np.random.default_rng(34)
    n = fbm(h, w, 32, rng, 3)
    base = np.array([0.10, 0.09, 0.12])
    img = base * (0.9 + 0.2 * n[..., None])
    # Thin accent line along the top edge.
    img[:, 4:7] = np.array([0.55, 0.12, 0.10])
    return img


def pit_texture():
    h, w = 256, 256
    rng = np.random.default_rng(35)
    x = np.arange(w) / w
    folds = 0.5 + 0.5 * np.sin(x * 2 * np.pi * 6 + 0.6 * np.sin(x * 2 * np.pi * 2))
    n = fbm(h, w, 32, rng, 4)
    v = 0.05 + 0.035 * folds[None, :] + 0.02 * (n - 0.5)
    return np.stack([v, v * 0.95, v * 1.15], -1)


def gutter_colliders():
    """A prefab node holding the two channels as boxes (static scenery), one under each facet of
    the channel, its top face on the facet; neighbours overlap a little so that they meet under
    the surface."""
    children = []
    z_mid, z_len = (GUTTER_COLLIDER_Z0 + DECK_Z1) / 2, DECK_Z1 - GUTTER_COLLIDER_Z0
    for side, name in ((-1, "Left"), (1, "Right")):
        xs, ys, _, _ = gutter_profile(side, GUTTER_FACETS)
        for i in range(GUTTER_FACETS):
            (x0, y0), (x1, y1) = (xs[i], ys[i]), (xs[i + 1], ys[i + 1])
            angle = np.degrees(np.arctan2(y1 - y0, x1 - x0))
            if angle > 90:
                angle -= 180
            elif angle < -90:
                angle += 180
            a = np.radians(angle)
            along = np.array([x1 - x0, y1 - y0]) / np.hypot(x1 - x0, y1 - y0)
            up = (-np.sin(a), np.cos(a))  # the box's local y axis, which faces into the channel
            # Reach past the seams with the neighbouring facets, but not past the lane's edge or
            # the capping, where the box's corner would stand above the floor.
            start = np.array([x0, y0]) - (SEAM_OVERLAP * along if i > 0 else 0)
            end = np.array([x1, y1]) + (SEAM_OVERLAP * along if i < GUTTER_FACETS - 1 else 0)
            length = np.hypot(*(end - start))
            cx = (start[0] + end[0]) / 2 - up[0] * GUTTER_SLAB / 2
            cy = (start[1] + end[1]) / 2 - up[1] * GUTTER_SLAB / 2
            children.append({"name": f"Gutter{name}{i}", "position": [round(float(cx), 4), round(float(cy), 4), z_mid],
                             "rotation": [0, 0, round(float(angle), 3)], "layer": GROUND_LAYER,
                             "components": [{"type": "BoxCollider", "size": [round(float(length), 4), GUTTER_SLAB, z_len],
                                             "friction": 0.2}]})
    return {"name": "gutters", "children": children}


if __name__ == "__main__":
    save_scene(out_path("prefabs", "gutters.json"), gutter_colliders())
    prims = build_mesh()
    for pr in prims:
        pr.orient()
    check_winding(prims)
    write_glb(out_path("meshes", "lane.glb"), [("lane", prims)])
    save_png(out_path("textures", "lane_wood.png"), lane_texture())
    save_png(out_path("textures", "deck_wood.png"), deck_texture())
    save_png(out_path("textures", "gutter.png"), gutter_texture())
    save_png(out_path("textures", "cap.png"), cap_texture())
    save_png(out_path("textures", "pit_dark.png"), pit_texture())
    print("lane: done")
