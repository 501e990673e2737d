#!/usr/bin/env python3
"""Synthesises the game's music loops and sound cues with sox.

The sounds are our own: every tune is written down below as a few numbers
(key, scale, tempo, voices, a chord walk and a seed for its melody) and sox's
synthesiser plays them. Nothing is downloaded and nothing is committed: the
build runs this once per build tree into its generated asset directory.

Music (Ogg Vorbis, mono, 22050 Hz, 8 to 15 s, seamless loops):
  Sounds/menu, Sounds/finalscript, and one loop per location of the map file
  (its `sound` attribute without the extension: "northAmerica.mp3" is
  Sounds/northAmerica).
Cues (WAV, mono, 22050 Hz, 16-bit, well under a second):
  Sounds/menuButton, hint, penalty, found, click, rotate.

A loop is seamless because nothing sounds across its end: the melody rests
on its last two steps, the bass notes die out inside their bar, and the
sustained pad runs a whole number of cycles (pitch and tremolo) over the
loop. The same inputs give the same bytes every time: sox runs in its
repeatable mode (-R, fixed seeds for dither and noise) and the melodies come
from a small fixed random generator, not from Python's.

Usage:
  make_sounds.py --out DIR [--map FILE] [--sox PATH]   write every sound
  make_sounds.py --out DIR [--map FILE] --list         print the files it writes
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib
from dataclasses import dataclass

SYNTH_RATE = 44100  # sox's plucked string needs 44.1 kHz; files are written at OUT_RATE
OUT_RATE = 22050
MUSIC_PEAK_DB = -14  # loops sit well below the cues
CUE_PEAK_DB = -6
OGG_QUALITY = 1


@dataclass(frozen=True)
class Tune:
    root: int          # tonic in semitones from A4 (C4 is -9)
    scale: tuple       # semitones of the scale within one octave
    beat: float        # seconds per melody step
    steps: int         # melody steps per loop (a multiple of 8)
    lead: str          # sox synth type of the melody voice
    lead_octave: int   # octaves above the tonic's octave
    bass: str          # sox synth type of the bass
    chords: tuple      # scale degree of the bass note per bar of four steps
    pad: float         # level of the sustained tonic-and-fifth pad, 0 for none
    seed: int          # seed of the melody
    lowpass: int = 0   # softens buzzy voices (Hz); 0 for none


MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
DORIAN = (0, 2, 3, 5, 7, 9, 10)
MIXOLYDIAN = (0, 2, 4, 5, 7, 9, 10)
HARMONIC_MINOR = (0, 2, 3, 5, 7, 8, 11)
HIJAZ = (0, 1, 4, 5, 7, 8, 10)
BHAIRAV = (0, 1, 4, 5, 7, 8, 11)
PENTATONIC = (0, 2, 4, 7, 9)
MINOR_PENTATONIC = (0, 3, 5, 7, 10)
IN_SCALE = (0, 1, 5, 7, 8)

# One tune per music file; the locations in map order, then the menu and
# the final story.
TUNES = {
    "northAmerica": Tune(-9, PENTATONIC, 0.30, 40, "pluck", 1, "triangle", (0, 3, 4, 0), 0.25, 11),
    "southAmerica": Tune(0, MINOR, 0.28, 40, "pluck", 0, "sine", (0, 5, 6, 4), 0.20, 23),
    "arctic": Tune(-7, DORIAN, 0.50, 24, "sine", 1, "sine", (0, 3, 0, 6), 0.60, 37),
    "europeWest": Tune(-4, MAJOR, 0.35, 32, "triangle", 1, "triangle", (0, 3, 4, 0), 0.25, 41),
    "europeEast": Tune(-5, HARMONIC_MINOR, 0.33, 32, "sawtooth", 0, "triangle", (0, 3, 4, 0), 0.25, 53, 1600),
    "redSea": Tune(-7, HIJAZ, 0.36, 32, "square", 0, "sine", (0, 3, 0, 6), 0.30, 61, 1400),
    "africa": Tune(-2, PENTATONIC, 0.27, 40, "pluck", 1, "sine", (0, 3, 4, 3), 0.15, 71),
    "india": Tune(-9, BHAIRAV, 0.40, 32, "sawtooth", 1, "sine", (0, 0, 3, 0), 0.70, 83, 1800),
    "australia": Tune(0, MIXOLYDIAN, 0.32, 32, "triangle", 1, "sawtooth", (0, 0, 6, 0), 0.35, 97, 900),
    "newZeland": Tune(-5, MAJOR, 0.34, 32, "pluck", 1, "triangle", (0, 5, 3, 4), 0.25, 101),
    "japan": Tune(-5, IN_SCALE, 0.45, 24, "pluck", 1, "sine", (0, 0, 3, 0), 0.30, 113),
    "china": Tune(-7, PENTATONIC, 0.38, 32, "triangle", 1, "sine", (0, 3, 4, 0), 0.25, 127),
    "siberia": Tune(2, MINOR, 0.50, 24, "sine", 1, "triangle", (0, 5, 3, 4), 0.55, 131),
    "menu": Tune(-9, MAJOR, 0.35, 32, "pluck", 1, "triangle", (0, 5, 3, 4), 0.30, 7),
    "finalscript": Tune(-4, MAJOR, 0.45, 32, "triangle", 1, "sine", (0, 3, 5, 4, 0, 3, 4, 0), 0.50, 139),
}

# Voices and scales for a location the table does not know yet, chosen by
# its name so that it still gets a tune of its own.
FALLBACK_SCALES = (MAJOR, MINOR, DORIAN, PENTATONIC, MINOR_PENTATONIC, MIXOLYDIAN)
FALLBACK_LEADS = ("pluck", "triangle", "sine")


def tune_for(name):
    if name in TUNES:
        return TUNES[name]
    h = zlib.crc32(name.encode("utf-8"))
    return Tune(root=-9 + h % 12, scale=FALLBACK_SCALES[(h >> 4) % len(FALLBACK_SCALES)],
                beat=0.30 + (h >> 8) % 6 * 0.03, steps=32, lead=FALLBACK_LEADS[(h >> 12) % 3],
                lead_octave=1, bass="sine", chords=(0, 3, 4, 0), pad=0.3, seed=h % 1000)


class Lcg:
    """A fixed pseudo-random sequence, the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0x7FFFFFFF

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) % n


def melody(tune):
    """Scale degrees per step (None rests): a phrase, the phrase two degrees
    higher, a new phrase, and the first again coming home to the tonic. The
    last two steps rest so that no note sounds across the loop's end."""
    rng = Lcg(tune.seed)
    n = len(tune.scale)
    top = n + n // 2
    phrase = tune.steps // 4

    def walk(start):
        notes, degree = [], start
        for i in range(phrase):
            if i % 4 != 0 and rng.below(100) < 30:
                notes.append(None)
                continue
            degree = min(top, max(0, degree + (-2, -1, -1, 0, 1, 1, 2)[rng.below(7)]))
            notes.append(degree)
        return notes

    a = walk(n // 2)
    b = [None if d is None else min(top, d + 2) for d in a]
    c = walk(n // 2 + 2)
    d = list(a)
    d[-4], d[-3], d[-2], d[-1] = 1, 0, None, None
    return a + b + c + d


def semitones(tune, degree):
    n = len(tune.scale)
    return tune.scale[degree % n] + 12 * (degree // n)


def fmt(x):
    return f"{x:.6f}".rstrip("0").rstrip(".")


class Sox:
    def __init__(self, path):
        self.path = path

    def run(self, *args):
        cmd = [self.path, "-R", "-V1", *[str(a) for a in args]]
        result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"sox failed ({result.returncode}): {' '.join(cmd)}\n{result.stderr}")

    def notes(self, out, events, voice, length, envelope, total=None, extra=()):
        """Renders `events` [(start sample, semitones from A4)] of one voice,
        each `length` seconds long, into a mono file at the synthesis rate.
        Each note sits on a channel of its own, delayed to its start, and the
        channels are mixed down; `total` samples pads or cuts the result."""
        if not events:
            events = [(0, 0)]
            silent = True
        else:
            silent = False
        tones = []
        for _, pitch in events:
            tones += [voice, f"%{pitch}"]
        args = ["-r", SYNTH_RATE, "-c", len(events), "-n", "-c", 1, "-b", 16, out,
                "synth", fmt(length), *tones, *envelope,
                "delay", *[f"{start}s" for start, _ in events], "remix", "-", *extra]
        if silent:
            args += ["vol", 0]
        if total is not None:
            args += ["pad", "0", f"{total}s", "trim", "0", f"{total}s"]
        self.run(*args)


def render_tune(sox, tune, out_path, work):
    step = 2 * round(tune.beat * OUT_RATE)  # samples per step at SYNTH_RATE, even so that halving is exact
    total = step * tune.steps
    seconds = total / SYNTH_RATE
    lead_base = tune.root + 12 * tune.lead_octave

    lead_events = [(i * step, lead_base + semitones(tune, d)) for i, d in enumerate(melody(tune)) if d is not None]
    note = tune.beat * (1.6 if tune.lead == "pluck" else 0.95)
    if tune.lead == "pluck":
        envelope = ["fade", "q", "0.003", fmt(note), fmt(note * 0.5)]
    else:
        envelope = ["fade", "h", "0.02", fmt(note), fmt(note * 0.6)]
    extra = ["lowpass", tune.lowpass] if tune.lowpass else []
    lead = os.path.join(work, "lead.wav")
    sox.notes(lead, lead_events, tune.lead, note, envelope, total, extra + ["gain", "-n", "-3"])

    bar = 4 * step
    bars = tune.steps // 4
    bass_events = [(b * bar, tune.root - 24 + semitones(tune, tune.chords[b % len(tune.chords)]))
                   for b in range(bars)]
    bass_note = 4 * tune.beat
    bass = os.path.join(work, "bass.wav")
    bass_extra = ["lowpass", 700] if tune.bass in ("sawtooth", "square") else []
    sox.notes(bass, bass_events, tune.bass, bass_note,
              ["fade", "h", "0.03", fmt(bass_note), fmt(bass_note * 0.7)], total,
              bass_extra + ["gain", "-n", "-3"])

    inputs = ["-v", "1.0", lead, "-v", "0.55", bass]
    if tune.pad > 0:
        # Tonic and fifth a little below the melody, each a whole number of
        # cycles over the loop, with a slow swell that also fits it whole.
        tones = []
        for interval in (0, 7):
            freq = 440.0 * 2 ** ((tune.root - 12 + interval) / 12)
            tones += ["sine", fmt(round(freq * seconds) / seconds)]
        swell = max(1, round(seconds / 4)) / seconds
        pad = os.path.join(work, "pad.wav")
        sox.run("-r", SYNTH_RATE, "-c", 2, "-n", "-c", 1, "-b", 16, pad, "synth", f"{total}s", *tones,
                "remix", "-", "tremolo", fmt(swell), 40, "gain", "-n", "-3", "trim", "0", f"{total}s")
        inputs += ["-v", fmt(tune.pad * 0.6), pad]

    sox.run("-m", *inputs, "-r", OUT_RATE, "-c", 1, "-C", OGG_QUALITY, out_path,
            "gain", "-n", MUSIC_PEAK_DB, "rate", OUT_RATE)


def render_cue(sox, name, out_path, work):
    ms = SYNTH_RATE // 1000
    raw = os.path.join(work, "cue.wav")
    if name == "menuButton":  # a soft wooden tap
        sox.notes(raw, [(0, 15), (25 * ms, 22)], "pluck", 0.12, ["fade", "q", "0.002", "0.12", "0.08"])
    elif name == "hint":  # a rising sparkle
        sox.notes(raw, [(i * 60 * ms, p) for i, p in enumerate((15, 19, 22, 27))], "triangle", 0.22,
                  ["fade", "q", "0.004", "0.22", "0.18"])
    elif name == "penalty":  # a low falling buzz
        sox.notes(raw, [(0, -14), (130 * ms, -18)], "square", 0.2, ["fade", "h", "0.005", "0.2", "0.12"],
                  extra=["lowpass", 1200])
    elif name == "found":  # a bright chime
        sox.notes(raw, [(i * 45 * ms, p) for i, p in enumerate((15, 22, 27))], "sine", 0.5,
                  ["fade", "q", "0.003", "0.5", "0.45"])
    elif name == "click":  # a short tick
        sox.notes(raw, [(0, 30)], "pluck", 0.04, ["fade", "q", "0.001", "0.04", "0.03"])
    elif name == "rotate":  # a quick upward swish
        sox.run("-r", SYNTH_RATE, "-c", 1, "-n", "-b", 16, raw, "synth", "0.16", "triangle", "220:880",
                "lowpass", 1500, "fade", "h", "0.02", "0.16", "0.1")
    else:
        raise ValueError(f"no cue named {name}")
    sox.run(raw, "-r", OUT_RATE, "-c", 1, "-b", 16, out_path, "gain", "-n", CUE_PEAK_DB, "rate", OUT_RATE)


CUES = ("menuButton", "hint", "penalty", "found", "click", "rotate")


def music_names(map_path):
    """The music files the map names, in its order, then the menu's and the
    final story's."""
    names = []
    if map_path:
        root = ET.parse(map_path).getroot()
        for location in root.iter("location"):
            sound = location.get("sound", "")
            name = os.path.splitext(sound)[0]
            if name and name not in names:
                names.append(name)
    for extra in ("menu", "finalscript"):
        if extra not in names:
            names.append(extra)
    return names


def outputs(out_dir, map_path):
    files = [(name, os.path.join(out_dir, name + ".ogg"), "music") for name in music_names(map_path)]
    files += [(name, os.path.join(out_dir, name + ".wav"), "cue") for name in CUES]
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="directory of the Sounds/ resources")
    parser.add_argument("--map", help="the map file whose locations get a loop each")
    parser.add_argument("--sox", default="sox", help="the sox executable")
    parser.add_argument("--list", action="store_true", help="print the files that would be written")
    args = parser.parse_args()

    files = outputs(args.out, args.map)
    if args.list:
        for _, path, _ in files:
            print(path)
        return 0

    sox_path = shutil.which(args.sox)
    if not sox_path:
        print(f"make_sounds: '{args.sox}' is missing; install it with scripts/deps.sh (Debian package sox)",
              file=sys.stderr)
        return 1
    sox = Sox(sox_path)
    os.makedirs(args.out, exist_ok=True)

    def make(item):
        name, path, kind = item
        with tempfile.TemporaryDirectory(dir=args.out, prefix=".make-") as work:
            partial = os.path.join(work, os.path.basename(path))
            if kind == "music":
                render_tune(sox, tune_for(name), partial, work)
            else:
                render_cue(sox, name, partial, work)
            os.replace(partial, path)  # a failed run leaves no half-written file behind

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for future in [pool.submit(make, f) for f in files]:
            future.result()
    return 0


if __name__ == "__main__":
    sys.exit(main())
