#!/usr/bin/python3
"""Bowling pin: lathe-turned meshes at three detail levels (assets/meshes/pin.glb, pin_lod1.glb,
pin_lod2.glb, with pin.json naming the coarser levels and each level's silhouette error), its
texture (assets/textures/pin.png) and the convex-hull points the physics uses
(assets/meshes/pin_hull.json, independent of the meshes).

Base at y = 0, axis along +y, height 3.53. UV: u around the pin, v = 0 at the top of the picture
= the top of the pin, v = 1 at the base, so the picture's rows are heights.

Detail levels: each keeps the profile rows that follow the true (finely sampled) outline best and
a number of segments around; its silhouette error, the largest distance between its outline and
the true one, is the profile's deviation plus the polygon's inset r (1 - cos(pi / segments)). The
renderer switches to a coarser level once that error covers less than half a pixel on screen, so
the outline never moves by a pixel at a switch.
"""
import json

import numpy as np

from pvgen import Prim, fbm, out_path, save_png, write_glb

HEIGHT = 3.53
# (radius, height) control points: base 0.24, belly 0.56 at 1.3, neck 0.21 at 2.4, head 0.30.
CONTROL = [
    (0.24, 0.00), (0.33, 0.09), (0.40, 0.19), (0.47, 0.36), (0.52, 0.58), (0.55, 0.90),
    (0.56, 1.30), (0.535, 1.62), (0.46, 1.87), (0.35, 2.10), (0.26, 2.27), (0.21, 2.42),
    (0.215, 2.56), (0.25, 2.74), (0.285, 2.93), (0.30, 3.10), (0.285, 3.28), (0.235, 3.41),
    (0.15, 3.495), (0.0, 3.53),
]
STRIPES = [(2.15, 2.24), (2.36, 2.45)]


def catmull(points, n_per):
    """Centripetal-free uniform Catmull-Rom through points; returns a dense polyline."""
    p = np.asarray(points, float)
    ext = np.vstack([2 * p[0] - p[1], p, 2 * p[-1] - p[-2]])
    out = []
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        for t in np.linspace(0, 1, n_per, endpoint=False):
            t2, t3 = t * t, t * t * t
            out.append(0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2
                              + (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    out.append(p[-1])
    return np.asarray(out)


def profile():
    prof = catmull(CONTROL, 4)
    prof[:, 0] = np.maximum(prof[:, 0], 0)
    prof[-1] = (0, HEIGHT)
    return prof


def radius_at(y):
    prof = profile()
    return float(np.interp(y, prof[:, 1], prof[:, 0]))


# (profile rows, segments around) per level, finest first.
LEVELS = [(31, 24), (14, 12), (8, 8)]


def true_outline():
    """The outline every level approximates, sampled finely, with its outward normals."""
    prof = catmull(CONTROL, 32)
    prof[:, 0] = np.maximum(prof[:, 0], 0)
    prof[-1] = (0, HEIGHT)
    # Profile normals from the tangent (r, y) -> outward (dy, -dr).
    tang = np.gradient(prof, axis=0)
    nr, ny = tang[:, 1], -tang[:, 0]
    ln = np.hypot(nr, ny)
    nr, ny = nr / ln, ny / ln
    nr[-1], ny[-1] = 0, 1
    return prof, np.stack([nr, ny], axis=1)


def deviation(points, chosen):
    """Largest distance from the fine outline to the polyline through the chosen samples."""
    worst = 0.0
    for a, b in zip(chosen[:-1], chosen[1:]):
        p0, p1 = points[a], points[b]
        d = p1 - p0
        seg = points[a:b + 1] - p0
        t = np.clip(seg @ d / max(d @ d, 1e-12), 0, 1)
        worst = max(worst, float(np.max(np.linalg.norm(seg - t[:, None] * d, axis=1))))
    return worst


def simplify(points, rows):
    """Indices of `rows` samples (ends included) whose polyline departs least from the outline:
    greedy insertion of the sample farthest from the current polyline."""
    chosen = [0, len(points) - 1]
    while len(chosen) < rows:
        best, best_d = None, -1.0
        for a, b in zip(chosen[:-1], chosen[1:]):
            if b - a < 2:
                continue
            p0, d = points[a], points[b] - points[a]
            seg = points[a + 1:b] - p0
            t = np.clip(seg @ d / max(d @ d, 1e-12), 0, 1)
            dist = np.linalg.norm(seg - t[:, None] * d, axis=1)
            k = int(np.argmax(dist))
            if dist[k] > best_d:
                best, best_d = a + 1 + k, float(dist[k])
        chosen = sorted(chosen + [best])
    return chosen


def build_level(rows, segs):
    fine, fine_n = true_outline()
    chosen = simplify(fine, rows)
    prof, nrm = fine[chosen], fine_n[chosen]
    error = deviation(fine, chosen) + float(np.max(fine[:, 0])) * (1 - np.cos(np.pi / segs))
    return lathe(prof, nrm, segs), error


def lathe(prof, nrm, segs):
    nr, ny = nrm[:, 0], nrm[:, 1]
    th = np.linspace(0, 2 * np.pi, segs + 1)
    P = np.zeros((len(prof), segs + 1, 3))
    N = np.zeros_like(P)
    UV = np.zeros((len(prof), segs + 1, 2))
    for i, (r, y) in enumerate(prof):
        P[i, :, 0] = r * np.cos(th)
        P[i, :, 1] = y
        P[i, :, 2] = -r * np.sin(th)
        N[i, :, 0] = nr[i] * np.cos(th)
        N[i, :, 1] = ny[i]
        N[i, :, 2] = -nr[i] * np.sin(th)
        UV[i, :, 0] = th / (2 * np.pi)
        UV[i, :, 1] = 1 - y / HEIGHT
    body = Prim("pin")
    body.grid(P, N, UV)
    # Flat base disc, facing down.
    c = body.vert((0, 0, 0), (0, -1, 0), (0.5, 1.0))
    ring = [body.vert((prof[0, 0] * np.cos(t), 0, -prof[0, 0] * np.sin(t)), (0, -1, 0), (t / (2 * np.pi), 1.0))
            for t in th]
    for j in range(segs):
        body.tri(c, ring[j + 1], ring[j])
    return body


def write_levels():
    errors = []
    for k, (rows, segs) in enumerate(LEVELS):
        prim, error = build_level(rows, segs)
        name = "pin" if k == 0 else "pin_lod%d" % k
        write_glb(out_path("meshes", name + ".glb"), [("pin", [prim])])
        errors.append(round(error, 5))
        print("pin level %d: %d triangles, silhouette error %.4f" % (k, len(prim.idx) // 3, error))
    desc = {"silhouetteError": errors[0],
            "lods": [{"mesh": "meshes/pin_lod%d" % k, "silhouetteError": e} for k, e in enumerate(errors) if k]}
    with open(out_path("meshes", "pin.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


def build_texture():
    h, w = 512, 256
    rng = np.random.default_rng(11)
    ys = HEIGHT * (1 - (np.arange(h) + 0.5) / h)  # height of each row
    white = np.array([0.96, 0.95, 0.92])
    red = np.array([0.78, 0.06, 0.07])
    img = np.tile(white, (h, w, 1))
    # Lacquer: a faint warm tint toward the base and very light mottling.
    img *= (0.97 + 0.03 * (ys / HEIGHT))[:, None, None]
    img *= (0.985 + 0.03 * fbm(h, w, 32, rng))[:, :, None]
    for lo, hi in STRIPES:
        # Soft-edged band one pixel wide at each edge.
        d = np.minimum(ys - lo, hi - ys) / (HEIGHT / h)
        k = np.clip(d + 0.5, 0, 1)[:, None, None]
        img = img * (1 - k) + red * k
    # Small red crown mark on the front of the neck (u = 0.25 faces the viewer of the pin's +z side).
    yy, xx = np.mgrid[0:h, 0:w]
    for cu in (0.25, 0.75):
        cx, cy = cu * w, h * (1 - 2.78 / HEIGHT)
        dx, dy = (xx - cx) / 9.0, (yy - cy) / 7.0
        crown = (np.abs(dx) < 1) & (dy > -0.2) & (dy < 1) & ((dy > 0.45) | (np.abs(np.abs(dx) - 0.5) > 0.25 + dy * 0.3))
        img[crown] = red * 0.95
    save_png(out_path("textures", "pin.png"), img)


def build_hull():
    pts = []
    for y, n in ((0.0, 10), (0.5, 10), (1.3, 10), (2.1, 10), (3.1, 10), (3.42, 5)):
        r = radius_at(y)
        for k in range(n):
            a = 2 * np.pi * k / n
            pts.append([round(r * np.cos(a), 4), round(y, 4), round(r * np.sin(a), 4)])
    pts.append([0.0, HEIGHT, 0.0])
    with open(out_path("meshes", "pin_hull.json"), "w") as f:
        json.dump({"height": HEIGHT, "points": pts}, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    write_levels()
    build_texture()
    build_hull()
    print("pin: done")
