"""Shared helpers for the asset generators: a tiny glTF 2.0 binary writer and PNG/WAV output.

Everything here is deterministic so re-running a generator reproduces the committed files byte
for byte.
"""
import json
import os
import struct
import subprocess
import wave

import numpy as np
from PIL import Image

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(REPO, "assets")


def out_path(*parts):
    p = os.path.join(ASSETS, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


class Prim:
    """One triangle list with its own material slot (a sub-mesh in the game)."""

    def __init__(self, material):
        self.material = material
        self.pos, self.nrm, self.uv, self.idx = [], [], [], []

    def vert(self, p, n, uv):
        self.pos.append(p)
        self.nrm.append(n)
        self.uv.append(uv)
        return len(self.pos) - 1

    def tri(self, a, b, c):
        self.idx += [a, b, c]

    def quad(self, p0, p1, p2, p3, uv0=(0, 0), uv1=(1, 0), uv2=(1, 1), uv3=(0, 1), normal=None):
        """Flat quad p0..p3 counter-clockwise seen from the front."""
        p = [np.asarray(x, float) for x in (p0, p1, p2, p3)]
        n = normal if normal is not None else np.cross(p[1] - p[0], p[3] - p[0])
        n = np.asarray(n, float)
        n = n / np.linalg.norm(n)
        i = [self.vert(p[k], n, uv) for k, uv in enumerate((uv0, uv1, uv2, uv3))]
        self.tri(i[0], i[1], i[2])
        self.tri(i[0], i[2], i[3])

    def orient(self):
        """Turns every triangle whose winding disagrees with its first vertex's normal."""
        p = np.asarray(self.pos, float)
        nn = np.asarray(self.nrm, float)
        idx = np.asarray(self.idx).reshape(-1, 3)
        n = np.cross(p[idx[:, 1]] - p[idx[:, 0]], p[idx[:, 2]] - p[idx[:, 0]])
        bad = np.einsum("ij,ij->i", n, nn[idx[:, 0]]) < 0
        idx[bad] = idx[bad][:, [0, 2, 1]]
        self.idx = idx.ravel().tolist()
        return int(bad.sum())

    def grid(self, P, N, UV):
        """Grid of vertices P[i][j] (rows i, columns j); faces wound so that (j+1) x (i+1) is front."""
        P, N, UV = np.asarray(P, float), np.asarray(N, float), np.asarray(UV, float)
        rows, cols = P.shape[0], P.shape[1]
        base = len(self.pos)
        for i in range(rows):
            for j in range(cols):
                self.vert(P[i, j], N[i, j], UV[i, j])
        for i in range(rows - 1):
            for j in range(cols - 1):
                a = base + i * cols + j
                b, c, d = a + 1, a + cols + 1, a + cols
                self.tri(a, b, c)
                self.tri(a, c, d)


def write_glb(path, meshes):
    """meshes: list of (name, [Prim, ...]); one node per mesh, materials named after the slots."""
    materials, mat_index = [], {}
    blob = bytearray()
    views, accessors, gl_meshes, nodes = [], [], [], []

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    def add_acc(arr, comp, typ, target, minmax=False):
        view = add_view(arr.tobytes(), target)
        a = {"bufferView": view, "componentType": comp, "count": int(arr.shape[0]), "type": typ}
        if minmax:
            a["min"] = [float(x) for x in arr.min(axis=0)]
            a["max"] = [float(x) for x in arr.max(axis=0)]
        accessors.append(a)
        return len(accessors) - 1

    for name, prims in meshes:
        gp = []
        for pr in prims:
            if pr.material not in mat_index:
                mat_index[pr.material] = len(materials)
                materials.append({"name": pr.material})
            pos = np.asarray(pr.pos, np.float32).reshape(-1, 3)
            nrm = np.asarray(pr.nrm, np.float32).reshape(-1, 3)
            uv = np.asarray(pr.uv, np.float32).reshape(-1, 2)
            idx = np.asarray(pr.idx, np.uint32)
            gp.append({
                "attributes": {
                    "POSITION": add_acc(pos, 5126, "VEC3", 34962, True),
                    "NORMAL": add_acc(nrm, 5126, "VEC3", 34962),
                    "TEXCOORD_0": add_acc(uv, 5126, "VEC2", 34962),
                },
                "indices": add_acc(idx.reshape(-1, 1), 5125, "SCALAR", 34963),
                "material": mat_index[pr.material],
                "mode": 4,
            })
        gl_meshes.append({"name": name, "primitives": gp})
        nodes.append({"name": name, "mesh": len(gl_meshes) - 1})
    while len(blob) % 4:
        blob.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "pinvale tools/pvgen.py"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": gl_meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    js = json.dumps(doc, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    out = bytearray()
    out += struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(blob))
    out += struct.pack("<II", len(js), 0x4E4F534A) + js
    out += struct.pack("<II", len(blob), 0x004E4942) + blob
    with open(path, "wb") as f:
        f.write(out)


def save_png(path, rgb):
    """rgb: float array HxWx3 (or x4) in 0..1."""
    a = np.clip(np.asarray(rgb) * 255 + 0.5, 0, 255).astype(np.uint8)
    mode = "RGBA" if a.shape[2] == 4 else "RGB"
    Image.fromarray(a, mode).save(path, optimize=True)


def value_noise(h, w, cell, rng, wrap=True):
    """Smooth tileable value noise, 0..1, cell = lattice spacing in pixels (h, w multiples)."""
    gh, gw = max(1, h // cell), max(1, w // cell)
    g = rng.random((gh, gw))
    y = np.arange(h) / cell
    x = np.arange(w) / cell
    y0 = np.floor(y).astype(int)
    x0 = np.floor(x).astype(int)
    fy = y - y0
    fx = x - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    y0m, y1m = y0 % gh, (y0 + 1) % gh
    x0m, x1m = x0 % gw, (x0 + 1) % gw
    a = g[np.ix_(y0m, x0m)]
    b = g[np.ix_(y0m, x1m)]
    c = g[np.ix_(y1m, x0m)]
    d = g[np.ix_(y1m, x1m)]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


def fbm(h, w, cell, rng, octaves=4):
    total, amp, norm = np.zeros((h, w)), 1.0, 0.0
    for _ in range(octaves):
        total += amp * value_noise(h, w, max(1, cell), rng)
        norm += amp
        amp *= 0.5
        cell //= 2
    return total / norm


RATE = 44100


def save_sound(path_no_ext, samples, ogg=True, quality=4):
    """samples: float mono (N,) or stereo (N, 2) in -1..1. Writes .ogg (via oggenc) or .wav."""
    s = np.asarray(samples, float)
    if s.ndim == 1:
        s = s[:, None]
    pcm = (np.clip(s, -1, 1) * 32767).astype("<i2")
    wav = path_no_ext + ".wav"
    os.makedirs(os.path.dirname(wav), exist_ok=True)
    with wave.open(wav, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    if ogg:
        # Fixed serial number keeps the output reproducible.
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", "20240607", "-o", path_no_ext + ".ogg", wav],
                       check=True)
        os.remove(wav)


def noise3(p, freq, seed):
    """Smooth value noise on 3D points p (..., 3), roughly 0..1; seamless on a sphere."""
    q = np.asarray(p, float) * freq
    i0 = np.floor(q).astype(np.int64)
    f = q - i0
    f = f * f * (3 - 2 * f)
    perm = np.random.default_rng(seed).permutation(256)
    table = np.random.default_rng(seed + 1).random(256)

    def h(ix, iy, iz):
        return table[perm[(perm[(perm[ix & 255] + iy) & 255] + iz) & 255]]

    x0, y0, z0 = i0[..., 0], i0[..., 1], i0[..., 2]
    fx, fy, fz = f[..., 0], f[..., 1], f[..., 2]
    out = 0
    for dx in (0, 1):
        wx = fx if dx else 1 - fx
        for dy in (0, 1):
            wy = fy if dy else 1 - fy
            for dz in (0, 1):
                wz = fz if dz else 1 - fz
                out = out + wx * wy * wz * h(x0 + dx, y0 + dy, z0 + dz)
    return out


def fbm3(p, freq, seed, octaves=4):
    total, amp, norm = 0, 1.0, 0.0
    for o in range(octaves):
        total = total + amp * noise3(p, freq * 2 ** o, seed + 17 * o)
        norm += amp
        amp *= 0.5
    return total / norm
