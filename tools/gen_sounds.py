#!/usr/bin/python3
"""Sound effects (assets/sounds/*.ogg) and the two background tracks (assets/resources/Musics/track1.ogg, track2.ogg),
synthesised with numpy and encoded with oggenc. Fixed seeds: re-running gives the same files.
"""
import numpy as np

from pvgen import RATE, out_path, save_sound

SR = RATE


def t_axis(sec):
    return np.arange(int(sec * SR)) / SR


def band(x, lo, hi, soft=0.3):
    """Zero-phase band-pass in the frequency domain with soft (log-scale) skirts."""
    X = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(x.shape[0], 1 / SR)
    lf = np.log2(np.maximum(f, 1))
    g = 1 / (1 + np.exp(-(lf - np.log2(lo)) / soft * 4)) if lo > 0 else 1
    g = g * (1 / (1 + np.exp((lf - np.log2(hi)) / soft * 4)))
    if X.ndim == 2:
        g = g[:, None]
    return np.fft.irfft(X * g, n=x.shape[0], axis=0)


def add(a, b):
    """Sum of two mono sounds of different lengths."""
    out = np.zeros(max(a.size, b.size))
    out[:a.size] += a
    out[:b.size] += b
    return out


def normalize(x, peak=0.9):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def stereo(mono, pan):
    """pan -1 (left) .. 1 (right), equal power."""
    a = (pan + 1) * np.pi / 4
    return np.stack([mono * np.cos(a), mono * np.sin(a)], -1)


def place(buf, snd, at):
    i = int(at * SR)
    n = min(len(snd), len(buf) - i)
    if n > 0:
        buf[i:i + n] += snd[:n]


# ---------------------------------------------------------------- pins
def clack(rng, strength=1.0, bright=1.0):
    """One wooden pin hit: a click plus a few damped resonant modes of a hard maple body."""
    dur = 0.35
    t = t_axis(dur)
    base = rng.uniform(650, 1100)
    out = np.zeros_like(t)
    for ratio, amp, decay in ((1.0, 1.0, 28), (2.31, 0.6, 40), (3.9, 0.35, 60), (5.6, 0.2, 80)):
        f = base * ratio * rng.uniform(0.97, 1.03) * bright
        out += amp * np.sin(2 * np.pi * f * t + rng.uniform(0, 6.28)) * np.exp(-t * decay * rng.uniform(0.8, 1.3))
    click = rng.normal(size=t.size) * np.exp(-t * 400)
    out = out * 0.6 + band(click, 1500, 9000) * 1.2
    return out * strength


def thump(rng, strength=1.0):
    """A pin landing on the deck or the ball hitting wood: low and short."""
    t = t_axis(0.25)
    f = rng.uniform(90, 160)
    body = np.sin(2 * np.pi * f * t * (1 - 0.3 * t)) * np.exp(-t * 25)
    noise = band(rng.normal(size=t.size), 80, 600) * np.exp(-t * 35)
    return (body * 0.8 + noise * 0.5) * strength


def strike(seed, length=2.2, hits=26):
    rng = np.random.default_rng(seed)
    buf = np.zeros((int(length * SR), 2))
    # First the ball meets the head pin hard.
    place(buf, stereo(add(thump(rng, 1.4), clack(rng, 1.3, 0.9)), 0.0), 0.0)
    times = np.sort(rng.exponential(0.22, hits)) + 0.02
    for k, at in enumerate(times):
        s = np.exp(-at * 1.6) * rng.uniform(0.4, 1.0)
        snd = clack(rng, s, rng.uniform(0.8, 1.25))
        if rng.random() < 0.45:
            snd = add(snd, thump(rng, s * 0.8))
        place(buf, stereo(snd, rng.uniform(-0.8, 0.8)), at)
    # Rattle of pins rolling and settling in the pit.
    t = t_axis(length)
    rattle = band(rng.normal(size=t.size), 300, 4000) * np.exp(-t * 2.5) * 0.08
    rattle *= (0.5 + 0.5 * (rng.random(t.size // 800 + 1).repeat(800)[:t.size] > 0.6))
    buf += stereo(rattle, 0.0)
    fade = np.clip((length - t) / 0.3, 0, 1)[:, None]
    # Gentle saturation: a crash should sound full, not just spiky.
    buf = np.tanh(2.5 * normalize(buf * fade, 1.0))
    return normalize(buf, 0.85)


def onepin():
    rng = np.random.default_rng(201)
    buf = np.zeros((int(0.9 * SR), 2))
    place(buf, stereo(add(clack(rng, 1.0), thump(rng, 0.6)), 0.1), 0.0)
    place(buf, stereo(clack(rng, 0.45, 1.1), -0.2), 0.11)
    place(buf, stereo(thump(rng, 0.35), 0.2), 0.32)
    return normalize(buf, 0.6)


# ---------------------------------------------------------------- crowd
def voices(rng, n, dur, f_lo, f_hi, glide, vowel, level_env):
    """n buzzing voices with vibrato, filtered through a vowel's two formants."""
    t = t_axis(dur)
    out = np.zeros((t.size, 2))
    for _ in range(n):
        f0 = rng.uniform(f_lo, f_hi)
        start = rng.uniform(0, 0.25 * dur)
        vib = 1 + 0.012 * np.sin(2 * np.pi * rng.uniform(4.5, 6.5) * t)
        f = f0 * vib * (1 + glide * np.clip((t - start) / dur, 0, 1))
        ph = 2 * np.pi * np.cumsum(f) / SR
        sig = np.zeros_like(t)
        for h in range(1, 14):
            fh = f0 * h
            # Formant weighting of each harmonic (static per voice: cheap and good enough).
            w = sum(a * np.exp(-((fh - fc) / bw) ** 2) for fc, bw, a in vowel) + 0.02
            sig += w / h ** 0.5 * np.sin(h * ph)
        env = np.clip((t - start) / 0.15, 0, 1) * level_env(t)
        out += stereo(sig * env * rng.uniform(0.5, 1.0), rng.uniform(-0.9, 0.9))
    return out


def claps(rng, dur, rate, env):
    t = t_axis(dur)
    out = np.zeros((t.size, 2))
    n = int(rate * dur)
    burst_t = t_axis(0.03)
    for at in np.sort(rng.uniform(0, dur * 0.9, n)):
        b = rng.normal(size=burst_t.size) * np.exp(-burst_t * 180)
        b = band(b, 700, 5000) * env(np.array([at]))[0] * rng.uniform(0.4, 1)
        i = int(at * SR)
        seg = stereo(b, rng.uniform(-1, 1))
        out[i:i + seg.shape[0]] += seg[:max(0, t.size - i)]
    return out


def cheer(seed, dur=3.2, big=True):
    rng = np.random.default_rng(seed)
    t = t_axis(dur)
    swell = lambda x: np.clip(x / 0.25, 0, 1) * np.exp(-np.maximum(x - 0.6, 0) * (1.1 if big else 1.6))
    ah = [(800, 180, 1.0), (1250, 250, 0.6), (2600, 400, 0.15)]
    ee = [(350, 120, 0.9), (2300, 300, 0.7), (3000, 400, 0.25)]
    crowd = voices(rng, 14 if big else 9, dur, 180, 420, 0.15, ah, swell)
    crowd += 0.6 * voices(rng, 6 if big else 3, dur, 400, 700, 0.25, ee, swell)
    murmur = band(rng.normal(size=(t.size, 2)), 250, 3500) * swell(t)[:, None] * 0.5
    clap = claps(rng, dur, 45 if big else 25, lambda x: np.exp(-np.maximum(x - 0.4, 0) * 1.2))
    mix = normalize(crowd, 1) * 0.55 + normalize(murmur, 1) * 0.25 + normalize(clap, 1) * 0.45
    fade = np.clip((dur - t) / 0.6, 0, 1)[:, None]
    return normalize(mix * fade, 0.8 if big else 0.7)


def gutter_crowd():
    rng = np.random.default_rng(301)
    dur = 2.0
    t = t_axis(dur)
    env = lambda x: np.clip(x / 0.2, 0, 1) * np.exp(-np.maximum(x - 0.5, 0) * 1.8)
    aw = [(700, 160, 1.0), (1000, 200, 0.7), (2500, 400, 0.1)]
    oo = [(400, 120, 1.0), (800, 160, 0.5)]
    crowd = voices(rng, 12, dur, 170, 320, -0.3, aw, env) + 0.7 * voices(rng, 8, dur, 140, 260, -0.35, oo, env)
    murmur = band(rng.normal(size=(t.size, 2)), 200, 1500) * env(t)[:, None] * 0.4
    mix = normalize(crowd, 1) * 0.8 + normalize(murmur, 1) * 0.2
    return normalize(mix * np.clip((dur - t) / 0.4, 0, 1)[:, None], 0.7)


# ---------------------------------------------------------------- music bits
def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def tone(midi, dur, harmonics, attack=0.01, decay=3.0, release=0.08, vib=0.0):
    t = t_axis(dur + release)
    f = note_freq(midi)
    ph = 2 * np.pi * f * t + vib * np.sin(2 * np.pi * 5.5 * t)
    sig = sum(a * np.sin((k + 1) * ph) for k, a in enumerate(harmonics) if (k + 1) * f < SR / 2 - 500)
    env = np.clip(t / attack, 0, 1) * np.exp(-t * decay) * np.clip((dur + release - t) / release, 0, 1)
    return sig * env


def brass(midi, dur):
    h = [1.0 / (k + 1) ** 1.1 for k in range(12)]
    t = t_axis(dur + 0.15)
    # Brightness opens during the attack like a real brass note.
    return tone(midi, dur, h, attack=0.04, decay=0.6, release=0.15, vib=0.02) * (0.6 + 0.4 * np.clip(t / 0.08, 0, 1))


def game_complete():
    dur = 3.0
    buf = np.zeros((int(dur * SR), 2))
    seq = [(0.0, 67, 0.16), (0.17, 72, 0.16), (0.34, 76, 0.16), (0.51, 79, 0.32), (0.86, 76, 0.14),
           (1.02, 79, 1.6)]
    for at, m, d in seq:
        place(buf, stereo(brass(m, d), -0.2), at)
        place(buf, stereo(brass(m - 12, d) * 0.5, 0.2), at)
    # Final chord under the last note, and a cymbal swell.
    for m in (60, 64, 67, 72):
        place(buf, stereo(brass(m, 1.6) * 0.45, (m - 66) / 10), 1.02)
    rng = np.random.default_rng(401)
    t = t_axis(2.0)
    cym = band(rng.normal(size=t.size), 5000, 12000) * np.exp(-t * 3.5) * 0.1
    place(buf, stereo(cym, 0.0), 1.02)
    tt = t_axis(dur)
    return normalize(buf * np.clip((dur - tt) / 0.5, 0, 1)[:, None], 0.8)


def button_click():
    rng = np.random.default_rng(501)
    t = t_axis(0.06)
    body = np.sin(2 * np.pi * 1800 * t) * np.exp(-t * 140)
    tick = band(rng.normal(size=t.size), 2000, 9000) * np.exp(-t * 600)
    return normalize(body * 0.6 + tick, 0.6)


def ball_rolling():
    """Seamless 4 s loop: rumble of the ball on wood with a slow wobble from its turning."""
    rng = np.random.default_rng(601)
    n = 4 * SR
    # Circular processing in the frequency domain makes the loop wrap cleanly.
    x = rng.normal(size=n)
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    shape = 1 / (1 + (f / 110) ** 4) * (1 - np.exp(-(f / 30) ** 2)) + 0.08 / (1 + ((f - 900) / 500) ** 2)
    rumble = np.fft.irfft(X * shape, n)
    t = np.arange(n) / SR
    wobble = 1 + 0.25 * np.sin(2 * np.pi * 3.0 * t) + 0.1 * np.sin(2 * np.pi * 7.0 * t + 1)
    # Board joints: soft periodic ticks (periods divide the loop length).
    ticks = np.zeros(n)
    for k in range(40):
        i = int(k * n / 40 + rng.integers(0, 300))
        ticks[i % n] += rng.uniform(0.5, 1.0)
    ticks = np.fft.irfft(np.fft.rfft(ticks) * (1 / (1 + (f / 300) ** 2)), n)
    sig = normalize(rumble * wobble, 1) + normalize(ticks, 1) * 0.15
    return normalize(sig, 0.7)


# ---------------------------------------------------------------- music
BPM = 76
BEAT = 60 / BPM
BAR = 4 * BEAT


def drum_kick(rng):
    t = t_axis(0.4)
    f = 55 + 90 * np.exp(-t * 30)
    return np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t * 7)


def drum_snare(rng):
    t = t_axis(0.25)
    return (band(rng.normal(size=t.size), 1200, 9000) * np.exp(-t * 22) * 0.7
            + np.sin(2 * np.pi * 190 * t) * np.exp(-t * 30) * 0.5)


def drum_hat(rng, open_=False):
    t = t_axis(0.2 if open_ else 0.06)
    return band(rng.normal(size=t.size), 6000, 15000) * np.exp(-t * (18 if open_ else 90))


def organ(midis, dur):
    out = 0
    for m in midis:
        out = out + tone(m, dur, [1, 0.5, 0.3, 0.0, 0.15, 0, 0.08], attack=0.005, decay=9, release=0.03)
    return out / len(midis)


# Track 1: i - VII - VI - VII in A minor, laid back, with the chords on the off-beats.
TRACK1 = dict(seed=701, prog=[(57, "m"), (55, ""), (53, ""), (55, "")], scale=[69, 71, 72, 74, 76, 79, 81],
              melody_seed=800)
# Track 2: I - V - vi - IV in D major, brighter, with a pentatonic tune.
TRACK2 = dict(seed=702, prog=[(62, ""), (57, ""), (59, "m"), (55, "")], scale=[74, 76, 78, 81, 83, 86, 88],
              melody_seed=900)


def music(seed=701, prog=TRACK1["prog"], scale=TRACK1["scale"], melody_seed=800):
    rng = np.random.default_rng(seed)
    bars = 20
    length = bars * BAR
    total = int(length * SR)
    buf = np.zeros((total + 3 * SR, 2))
    kick, snare = drum_kick(rng), drum_snare(rng)

    def chord(root, kind):
        third = 3 if kind == "m" else 4
        return [root + 12, root + 12 + third, root + 19]

    for b in range(bars):
        root, kind = prog[b % 4]
        bar_t = b * BAR
        section = (b // 4) % 5  # intro, A, B, A, outro (with the same groove so the loop joins)
        # Off-beat skank chords.
        for beat in range(4):
            place(buf, stereo(organ(chord(root, kind), BEAT * 0.35) * 0.32, -0.35), bar_t + (beat + 0.5) * BEAT)
        # Bass: root, fifth, a passing note; long and round.
        bass_line = [(0, 0, 1.4), (1.5, 7, 0.45), (2.0, 12 if section in (1, 3) else 0, 0.9), (3.0, 10, 0.9)]
        for at, iv, d in bass_line:
            place(buf, stereo(tone(root - 24 + iv, d * BEAT, [1, 0.35, 0.12, 0.05], attack=0.01, decay=1.2,
                                   release=0.06) * 0.55, 0.0), bar_t + at * BEAT)
        # One-drop drums: kick and rim on beat 3, hats on the eighths.
        place(buf, stereo(kick * 0.8, 0.0), bar_t + 2 * BEAT)
        place(buf, stereo(snare * 0.35, 0.1), bar_t + 2 * BEAT)
        for e in range(8):
            place(buf, stereo(drum_hat(rng, e == 7) * (0.16 if e % 2 else 0.1), 0.35), bar_t + e * BEAT / 2)
        # Melody in the middle sections: a soft flute-like voice.
        if section in (1, 2, 3):
            mrng = np.random.default_rng(melody_seed + b % 8)
            at = 0.0
            while at < 4:
                d = mrng.choice([0.5, 0.5, 1.0, 1.5])
                m = scale[mrng.integers(0, len(scale))]
                if mrng.random() < 0.8:
                    place(buf, stereo(tone(m, d * BEAT * 0.9, [1, 0.25, 0.08], attack=0.05, decay=1.0, release=0.1,
                                           vib=0.03) * 0.2, 0.3), bar_t + at * BEAT)
                at += d
        # Pad to glue it.
        for m in chord(root, kind):
            place(buf, stereo(tone(m - 12, BAR, [1, 0.2, 0.1], attack=0.6, decay=0.2, release=0.4) * 0.06, 0.0),
                  bar_t)
    # Wrap the tails past the end back to the start so the loop is seamless.
    tail = buf[total:]
    buf = buf[:total]
    buf[:tail.shape[0]] += tail
    return normalize(buf, 0.8)


if __name__ == "__main__":
    for k in range(3):
        save_sound(out_path("sounds", "strike%d" % (k + 1)), strike(101 + k, hits=22 + 4 * k))
    save_sound(out_path("sounds", "onepin"), onepin())
    save_sound(out_path("sounds", "cheer_strike1"), cheer(211, big=True))
    save_sound(out_path("sounds", "cheer_strike2"), cheer(212, dur=3.6, big=True))
    save_sound(out_path("sounds", "cheer_spare1"), cheer(221, dur=2.4, big=False))
    save_sound(out_path("sounds", "cheer_spare2"), cheer(222, dur=2.6, big=False))
    save_sound(out_path("sounds", "gutter_crowd"), gutter_crowd())
    save_sound(out_path("sounds", "game_complete"), game_complete())
    save_sound(out_path("sounds", "button_click"), button_click())
    save_sound(out_path("sounds", "ball_rolling"), ball_rolling(), quality=3)
    save_sound(out_path("resources", "Musics", "track1"), music(**TRACK1), quality=2)
    save_sound(out_path("resources", "Musics", "track2"), music(**TRACK2), quality=2)
    print("sounds: done")
