#!/usr/bin/python3
"""Bowling ball: radius-1 sphere with three finger holes at three detail levels
(assets/meshes/ball.glb, ball_lod1.glb, ball_lod2.glb, with ball.json naming the coarser levels and
each level's shape error), and the sixteen ball looks (assets/resources/BallTextures/0..15.png, 512x256 equirectangular).

Sub-mesh 0 "ball_shell": the sphere, UV equirectangular (v = 0 at the +y pole, u = 0.5 facing -z),
on a grid that is fine only in the cells round the finger holes (whose rims need it) and coarse
elsewhere (the round outline does not), the two joined without cracks: about 3,900 triangles at
the finest level instead of 26,000 for a fine grid everywhere, the same picture.
Sub-mesh 1 "ball_holes": the hole walls and bottoms plus a slightly smaller inner sphere round
them, for a dark material. The holes are grouped around the direction (0, 0.3, -1): thumb below, two fingers
above, symmetric in x so the loader's x mirror changes nothing.
"""
import json

import numpy as np

from pvgen import Prim, fbm3, noise3, out_path, save_png, write_glb

CENTRE = np.array([0.0, 0.3, -1.0]) / np.linalg.norm([0.0, 0.3, -1.0])


def hole_axes():
    up = np.array([0.0, 1.0, 0.0])
    e_up = up - CENTRE * CENTRE.dot(up)
    e_up /= np.linalg.norm(e_up)
    e_side = np.array([1.0, 0.0, 0.0])
    holes = []
    for a, b, r in ((0.34, -0.19, 0.10), (0.34, 0.19, 0.10), (-0.60, 0.0, 0.125)):
        d = CENTRE + a * e_up + b * e_side
        holes.append((d / np.linalg.norm(d), r, 0.5))
    return holes


def sphere_dir(u, v):
    """Point on the unit sphere for texture coordinates (u, v); the mesh uses the same map."""
    th, ph = v * np.pi, u * 2 * np.pi + np.pi / 2
    return np.stack([np.sin(th) * np.cos(ph), np.cos(th), np.sin(th) * np.sin(ph)], axis=-1)


def uv_of(p):
    th = np.arccos(np.clip(p[1], -1, 1))
    ph = np.arctan2(p[2], p[0]) - np.pi / 2
    return (ph / (2 * np.pi)) % 1.0, th / np.pi


def frame(axis):
    a = np.array([1.0, 0, 0]) if abs(axis[0]) < 0.9 else np.array([0, 1.0, 0])
    e1 = np.cross(axis, a)
    e1 /= np.linalg.norm(e1)
    return e1, np.cross(axis, e1)


# Detail levels, finest first: the coarse grid (columns, rows), how many fine cells each coarse
# cell splits into around the finger holes (across, down), the segments round each hole and the
# inner sphere's grid.
LEVELS = (((48, 24), (4, 3), 28, (24, 12)),
          ((32, 16), (3, 4), 16, (12, 6)),
          ((20, 10), (3, 3), 8, (6, 3)))

# The finger holes lie in u 0.44..0.56, v 0.27..0.62 (see hole_axes); the fine grid covers the
# coarse cells over this window and no more, so the rest of the ball stays coarse.
HOLE_WINDOW = ((67 / 160, 93 / 160), (20 / 80, 52 / 80))


def zip_edges(shell, a, b):
    """Triangles between two vertex runs a and b along the same edge (same direction, same
    ends in parameter): the strip that joins a coarse cell to the fine cells beside it."""
    i = j = 0
    while i < len(a) - 1 or j < len(b) - 1:
        if j == len(b) - 1 or (i < len(a) - 1 and (i + 1) / (len(a) - 1) <= (j + 1) / (len(b) - 1)):
            shell.tri(a[i], a[i + 1], b[j])
            i += 1
        else:
            shell.tri(a[i], b[j + 1], b[j])
            j += 1


def build_mesh(coarse=(48, 24), split=(4, 4), segs=28, inner=(24, 12)):
    holes = hole_axes()
    cu, cv = coarse
    mu, mv = split
    (ulo, uhi), (vlo, vhi) = HOLE_WINDOW
    # The window in coarse cells: columns ja..jb, rows ia..ib.
    ja, jb = int(np.floor(ulo * cu)), int(np.ceil(uhi * cu))
    ia, ib = int(np.floor(vlo * cv)), int(np.ceil(vhi * cv))
    shell = Prim("ball_shell")
    verts = {}

    # Vertices on one lattice of fine steps, shared by the coarse and the fine cells.
    def vert(ku, kv):
        if (ku, kv) not in verts:
            u, v = ku / (cu * mu), kv / (cv * mv)
            p = sphere_dir(np.array(u), np.array(v))
            uv = (u, v)
            inside = False
            for axis, r, _ in holes:
                alpha = np.arcsin(r)
                if np.arccos(np.clip(p @ axis, -1, 1)) < alpha:
                    # Inside a hole: out to its rim, so the shell ends on a clean circle.
                    t = p - (p @ axis) * axis
                    t /= np.linalg.norm(t)
                    p = np.cos(alpha) * axis + np.sin(alpha) * t
                    uv = uv_of(p)
                    inside = True
                    break
            verts[(ku, kv)] = (shell.vert(p, p, uv), inside)
        return verts[(ku, kv)][0]

    def cell(k00, k10, k11, k01):
        corners = [k00, k10, k11, k01]
        idx = [vert(*k) for k in corners]
        inside = [verts[k][1] for k in corners]
        if all(inside):
            return
        # Skip the half that lies wholly inside a hole.
        if not (inside[0] and inside[1] and inside[2]):
            shell.tri(idx[0], idx[1], idx[2])
        if not (inside[0] and inside[2] and inside[3]):
            shell.tri(idx[0], idx[2], idx[3])

    for i in range(cv):
        for j in range(cu):
            if ia <= i < ib and ja <= j < jb:
                for a in range(mv):
                    for b in range(mu):
                        ku, kv = j * mu + b, i * mv + a
                        cell((ku, kv), (ku + 1, kv), (ku + 1, kv + 1), (ku, kv + 1))
                continue
            ku0, ku1, kv0, kv1 = j * mu, (j + 1) * mu, i * mv, (i + 1) * mv
            # A coarse cell beside the window meets its fine steps along the shared edge.
            if ia <= i < ib and j in (ja - 1, jb):
                near = ku1 if j == ja - 1 else ku0
                far = ku0 if j == ja - 1 else ku1
                zip_edges(shell, [vert(far, kv0), vert(far, kv1)], [vert(near, k) for k in range(kv0, kv1 + 1)])
            elif ja <= j < jb and i in (ia - 1, ib):
                near = kv1 if i == ia - 1 else kv0
                far = kv0 if i == ia - 1 else kv1
                zip_edges(shell, [vert(ku0, far), vert(ku1, far)], [vert(k, near) for k in range(ku0, ku1 + 1)])
            else:
                cell((ku0, kv0), (ku1, kv0), (ku1, kv1), (ku0, kv1))
    # Faces wound outwards; the ones at the poles, with two corners on the pole, have no area.
    shell.orient()
    p = np.asarray(shell.pos)
    tri = np.asarray(shell.idx).reshape(-1, 3)
    area = np.linalg.norm(np.cross(p[tri[:, 1]] - p[tri[:, 0]], p[tri[:, 2]] - p[tri[:, 0]]), axis=1)
    shell.idx = tri[area > 1e-9].ravel().tolist()

    dark = Prim("ball_holes")
    for axis, r, depth in holes:
        e1, e2 = frame(axis)
        top = np.sqrt(1 - r * r)
        ring_top, ring_bot = [], []
        for k in range(segs + 1):
            b = 2 * np.pi * k / segs
            radial = np.cos(b) * e1 + np.sin(b) * e2
            ring_top.append(dark.vert(top * axis + r * radial, -radial, (k / segs, 0)))
            ring_bot.append(dark.vert((top - depth) * axis + r * radial, -radial, (k / segs, 1)))
        for k in range(segs):
            a0, a1, b0, b1 = ring_top[k], ring_top[k + 1], ring_bot[k], ring_bot[k + 1]
            # Wall faces the axis (seen from inside the hole).
            dark.tri(a0, b1, b0)
            dark.tri(a0, a1, b1)
        c = dark.vert((top - depth) * axis, axis, (0.5, 0.5))
        cap = []
        for k in range(segs + 1):
            b = 2 * np.pi * k / segs
            radial = np.cos(b) * e1 + np.sin(b) * e2
            cap.append(dark.vert((top - depth) * axis + r * radial, axis, (0.5, 0.5)))
        for k in range(segs):
            dark.tri(c, cap[k], cap[k + 1])
    # Check the wall winding numerically: the first wall triangle must face the axis.
    p = np.asarray(dark.pos)
    n = np.cross(p[dark.idx[1]] - p[dark.idx[0]], p[dark.idx[2]] - p[dark.idx[0]])
    assert n.dot(dark.nrm[dark.idx[0]]) > 0, "hole wall winding"
    n = np.cross(p[dark.idx[-2]] - p[dark.idx[-3]], p[dark.idx[-1]] - p[dark.idx[-3]])
    if n.dot(dark.nrm[dark.idx[-3]]) < 0:
        raise AssertionError("hole cap winding")
    # Inner sphere, round the holes only (elsewhere the shell hides it): hides any hairline gap
    # between the shell rim and the hole walls.
    ic, ir = inner
    reach = max(np.arccos(np.clip(axis @ CENTRE, -1, 1)) + np.arcsin(r) for axis, r, _ in holes) + 0.25
    uu, vv = np.meshgrid(np.linspace(0, 1, ic + 1), np.linspace(0, 1, ir + 1))
    q = sphere_dir(uu, vv)
    near = np.arccos(np.clip(q @ CENTRE, -1, 1)) < reach
    base = len(dark.pos)
    for i in range(ir + 1):
        for j in range(ic + 1):
            dark.vert(q[i, j] * 0.97, q[i, j], (uu[i, j], vv[i, j]))
    for i in range(ir):
        for j in range(ic):
            if not (near[i, j] or near[i, j + 1] or near[i + 1, j] or near[i + 1, j + 1]):
                continue
            a = base + i * (ic + 1) + j
            b, c, d = a + 1, a + ic + 2, a + ic + 1
            dark.tri(a, b, c)
            dark.tri(a, c, d)
    return shell, dark


def shape_error(shell, segs):
    """The largest distance (radius 1) by which the level departs from the true ball: the flat
    facets' sag below the sphere, the shell's rim chords cutting into a hole, and the sag of a
    hole's many-sided wall."""
    p = np.asarray(shell.pos)
    tri = np.asarray(shell.idx).reshape(-1, 3)
    worst = 0.0
    for w in ((1 / 3, 1 / 3, 1 / 3), (0.5, 0.5, 0), (0, 0.5, 0.5), (0.5, 0, 0.5)):
        q = w[0] * p[tri[:, 0]] + w[1] * p[tri[:, 1]] + w[2] * p[tri[:, 2]]
        r = np.linalg.norm(q, axis=1)
        worst = max(worst, float(np.max(1 - r)))
        d = q / r[:, None]
        for axis, rad, _ in hole_axes():
            cut = np.arcsin(rad) - np.arccos(np.clip(d @ axis, -1, 1))
            worst = max(worst, float(np.max(cut)))
    wall = max(rad for _, rad, _ in hole_axes()) * (1 - np.cos(np.pi / segs))
    return max(worst, wall)


# ---------------------------------------------------------------- ball looks
W, H = 512, 256


def grid_dirs():
    u = (np.arange(W) + 0.5) / W
    v = (np.arange(H) + 0.5) / H
    U, V = np.meshgrid(u, v)
    return sphere_dir(U, V)


def mix(a, b, t):
    t = np.asarray(t)[..., None]
    return np.asarray(a) * (1 - t) + np.asarray(b) * t


def ramp(t, stops):
    """Colour ramp: stops = [(pos, (r, g, b)), ...]."""
    t = np.clip(t, 0, 1)
    pos = np.array([s[0] for s in stops])
    cols = np.array([s[1] for s in stops], float)
    return np.stack([np.interp(t, pos, cols[:, c]) for c in range(3)], axis=-1)


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0, 1)
    return t * t * (3 - 2 * t)


def sparkle(p, density, seed):
    n = noise3(p, 180, seed)
    return smoothstep(1 - density, 1.0, n)


def marble(p, c1, c2, c3, seed, freq=1.3, veins=3.0):
    turb = fbm3(p, freq, seed, 5) - 0.5
    d = np.random.default_rng(seed + 100).normal(size=3)
    d /= np.linalg.norm(d)
    s = np.sin((p @ d) * veins + turb * 10.0)
    t = 0.5 + 0.5 * s
    base = mix(c1, c2, smoothstep(0.15, 0.85, t))
    vein = smoothstep(0.9, 0.99, t)
    return mix(base, c3, vein * 0.8)


def pearl(p, c, seed):
    n = fbm3(p, 3.0, seed, 4)
    col = np.asarray(c) * (0.8 + 0.4 * n[..., None])
    return mix(col, np.minimum(np.asarray(c) * 1.6 + 0.15, 1), sparkle(p, 0.05, seed + 3) * 0.7)


def look_stars(p, seed):
    rng = np.random.default_rng(seed)
    neb = fbm3(p, 2.5, seed, 5)
    img = ramp(neb, [(0, (0.02, 0.03, 0.12)), (0.55, (0.05, 0.08, 0.30)), (1, (0.25, 0.15, 0.45))])
    img = mix(img, (0.9, 0.9, 1.0), sparkle(p, 0.015, seed + 1))
    for _ in range(26):
        c = rng.normal(size=3)
        c /= np.linalg.norm(c)
        size = rng.uniform(0.07, 0.16)
        e1, e2 = frame(c)
        x, y, z = p @ e1, p @ e2, p @ c
        ang = np.arctan2(y, x)
        rad = np.hypot(x, y)
        # Five-point star: radius limit varies with the angle.
        lim = size * (0.45 + 0.55 * np.abs(np.cos(2.5 * ang)) ** 3)
        m = smoothstep(lim + 0.006, lim - 0.006, rad) * (z > 0)
        gold = (1.0, 0.82, 0.25) if rng.random() < 0.7 else (1.0, 1.0, 1.0)
        img = mix(img, gold, m)
    return img


def look_swirl(p, seed):
    turb = fbm3(p, 1.6, seed, 4)
    ang = np.arctan2(p[..., 2], p[..., 0]) + p[..., 1] * 3.0 + turb * 4.0
    t = (ang / (2 * np.pi)) % 1.0
    hues = ramp(t, [(0, (0.95, 0.2, 0.5)), (0.2, (1.0, 0.65, 0.1)), (0.4, (0.2, 0.85, 0.4)),
                    (0.6, (0.1, 0.55, 0.95)), (0.8, (0.6, 0.25, 0.9)), (1, (0.95, 0.2, 0.5))])
    band = 0.5 + 0.5 * np.sin(ang * 6)
    return mix(hues * 0.75, hues, band) * (0.85 + 0.25 * fbm3(p, 6, seed + 4, 2))[..., None]


def look_stripes(p, seed):
    axis = np.array([0.3, 1.0, 0.2])
    axis /= np.linalg.norm(axis)
    t = p @ axis
    wob = fbm3(p, 2.0, seed, 3) * 0.15
    k = (t + wob) * 4.0
    idx = np.floor(k).astype(int) % 4
    cols = np.array([(0.95, 0.95, 0.92), (0.85, 0.1, 0.12), (0.95, 0.95, 0.92), (0.1, 0.25, 0.7)])
    img = cols[idx]
    edge = np.abs(k - np.round(k))
    img = img * (0.75 + 0.25 * smoothstep(0.0, 0.06, edge))[..., None]
    return img


def look_flames(p, seed):
    y = p[..., 1]
    n = fbm3(p * np.array([1.0, 0.35, 1.0]), 4.0, seed, 5)
    # Flames lick up from the lower half; the tongue height varies around the ball.
    tip = y + 0.55 * (n - 0.5) * 2.2
    # Bright tongues in a band below the equator, burning down to embers toward the bottom pole.
    heat = smoothstep(0.45, -0.35, tip) * smoothstep(-1.3, -0.35, tip)
    img = ramp(heat, [(0, (0.03, 0.03, 0.04)), (0.3, (0.45, 0.03, 0.02)), (0.55, (0.95, 0.3, 0.02)),
                      (0.8, (1.0, 0.7, 0.1)), (1, (1.0, 0.95, 0.6))])
    img = np.maximum(img, mix((0, 0, 0), (0.35, 0.02, 0.02), smoothstep(-0.2, -1.0, y)))
    return img + sparkle(p, 0.02, seed + 2)[..., None] * 0.25 * (heat < 0.2)[..., None]


def look_dots(p, seed):
    img = np.zeros(p.shape)
    img[:] = (0.98, 0.85, 0.15)
    n = 60
    i = np.arange(n) + 0.5
    phi = np.arccos(1 - 2 * i / n)
    th = np.pi * (1 + 5 ** 0.5) * i
    pts = np.stack([np.cos(th) * np.sin(phi), np.cos(phi), np.sin(th) * np.sin(phi)], -1)
    d = np.max(p @ pts.T, axis=-1)
    img = mix(img, (0.1, 0.1, 0.12), smoothstep(0.986, 0.989, d))
    return img


def look_galaxy(p, seed):
    n1 = fbm3(p, 1.8, seed, 6)
    n2 = fbm3(p + 3.1, 2.6, seed + 9, 5)
    img = ramp(n1, [(0, (0.01, 0.0, 0.04)), (0.45, (0.12, 0.02, 0.3)), (0.65, (0.65, 0.15, 0.6)),
                    (0.85, (1.0, 0.6, 0.8)), (1, (1, 1, 1))])
    img = mix(img, (0.1, 0.55, 0.9), smoothstep(0.55, 0.8, n2) * 0.6)
    img = mix(img, (1, 1, 1), sparkle(p, 0.03, seed + 5))
    return img


def look_zebra(p, seed):
    n = fbm3(p, 2.2, seed, 4)
    s = np.sin(p[..., 0] * 11 + n * 10 + np.sin(p[..., 1] * 5) * 1.5)
    t = smoothstep(-0.12, 0.12, s)
    return mix((0.06, 0.05, 0.07), (0.98, 0.35, 0.7), t)


def look_checker(p, seed):
    th = np.arccos(np.clip(p[..., 1], -1, 1))
    ph = np.arctan2(p[..., 2], p[..., 0])
    a = np.floor(th / np.pi * 8).astype(int)
    b = np.floor((ph / (2 * np.pi) + 0.5) * 16).astype(int)
    t = (a + b) % 2
    img = mix((0.05, 0.05, 0.06), (0.93, 0.93, 0.93), t)
    return img * (0.9 + 0.15 * fbm3(p, 5, seed, 2))[..., None]


def looks():
    set1 = [
        lambda p: pearl(p, (0.75, 0.08, 0.1), 1),                                            # red pearl
        lambda p: marble(p, (0.05, 0.2, 0.65), (0.35, 0.6, 0.95), (0.95, 0.97, 1.0), 2),     # blue marble
        lambda p: marble(p, (0.02, 0.35, 0.15), (0.15, 0.7, 0.35), (0.8, 1.0, 0.8), 3),      # green marble
        lambda p: pearl(p, (0.42, 0.12, 0.62), 4),                                           # purple pearl
        lambda p: mix(marble(p, (0.03, 0.03, 0.04), (0.12, 0.12, 0.16), (0.5, 0.5, 0.6), 5), (0.9, 0.9, 1.0), sparkle(p, 0.04, 15)),  # black sparkle
        lambda p: marble(p, (0.7, 0.25, 0.02), (1.0, 0.6, 0.1), (1.0, 0.9, 0.6), 6),         # amber marble
        lambda p: marble(p, (0.0, 0.35, 0.4), (0.1, 0.75, 0.75), (0.05, 0.1, 0.15), 7),      # teal marble
        lambda p: marble(p, (0.95, 0.5, 0.7), (0.98, 0.9, 0.95), (0.7, 0.1, 0.4), 8),        # pink marble
    ]
    set2 = [
        lambda p: look_swirl(p, 21), lambda p: look_stars(p, 22), lambda p: look_stripes(p, 23),
        lambda p: look_flames(p, 24), lambda p: look_dots(p, 25), lambda p: look_galaxy(p, 26),
        lambda p: look_zebra(p, 27), lambda p: look_checker(p, 28),
    ]
    return set1 + set2


if __name__ == "__main__":
    errors = []
    for k, (coarse, split, segs, inner) in enumerate(LEVELS):
        shell, dark = build_mesh(coarse, split, segs, inner)
        name = "ball" if k == 0 else "ball_lod%d" % k
        write_glb(out_path("meshes", name + ".glb"), [("ball", [shell, dark])])
        errors.append(round(shape_error(shell, segs), 5))
        print("ball level %d: %d triangles, shape error %.4f" % (k, (len(shell.idx) + len(dark.idx)) // 3, errors[-1]))
    desc = {"silhouetteError": errors[0],
            "lods": [{"mesh": "meshes/ball_lod%d" % k, "silhouetteError": e} for k, e in enumerate(errors) if k]}
    with open(out_path("meshes", "ball.json"), "w") as f:
        json.dump(desc, f, indent=1)
    p = grid_dirs()
    for k, f in enumerate(looks()):
        save_png(out_path("resources", "BallTextures", "%d.png" % k), f(p))
    print("ball: done")
