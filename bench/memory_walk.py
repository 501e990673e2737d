#!/usr/bin/env python3
"""Resident memory of the headless game while it is played.

Drives build/<preset>/hidden-atlas over its script input as a player would
and reads the process's resident set from /proc (VmRSS now, VmHWM the peak
so far). Two runs:

  play   a location (northAmerica) on the phone and the tablet profile:
         pinches and wheel zooms in and out, every item found with drags
         and taps; prints the peak resident memory.
  walk   one run over several scenes on the phone profile: northAmerica
         played with zooms, the map, then the next four locations (today
         placeholder screens, reached over the story screen), the map,
         northAmerica played again and the map; prints the resident memory
         on the map after each stretch.

The headless renderer is SDL's software renderer: its textures are SDL
surfaces in this process, so what the GPU would hold on a phone is counted
here too.

    bench/memory_walk.py [--build build/release | --exe FILE] [play|walk|all]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ITEMS = "LevelCanvas/Scroll View/Viewport/LevelPanel/Items"
ITEMS_LEFT = "HUD/GuiPanel/ItemsLeft/Count"


class Game:
    def __init__(self, exe, args, data_dir, stderr=subprocess.DEVNULL):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        # 20 frames a second: the same play in a third of the frames.
        cmd = [exe, "--headless", "--script", "-", "--fresh", "--fps", "20",
               "--data-dir", data_dir] + args
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr, env=env, text=True)
        self.last = {}

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -")
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the game stopped")
            if line.startswith("{"):
                self.last = json.loads(line)
                return self.last

    def find(self, path, nth=0):
        """The nth object at `path` (like items may share a name), or None."""
        for o in self.last.get("objects", []):
            if o["path"] == path:
                if nth == 0:
                    return o
                nth -= 1
        return None

    def centre(self, path, nth=0):
        o = self.find(path, nth)
        if not o or not o["active"]:
            raise RuntimeError(f"no active '{path}' in {self.last.get('scene')}")
        x, y, w, h = o["rect"]
        return x + w / 2, y + h / 2

    def tap(self, path, settle=0.5, scene=None):
        self.dump()
        x, y = self.centre(path)
        self.send(f"tap {x} {y}")
        self.send(f"wait {settle}")
        d = self.dump()
        if scene and d["scene"]["name"] != scene:
            raise RuntimeError(f"tapping {path} led to {d['scene']['name']}, not {scene}")

    def memory(self):
        """(resident now, peak resident) in MiB, read after a dump so the game is idle."""
        self.dump()
        values = {}
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    values[key] = int(rest.split()[0]) / 1024
        return values["VmRSS"], values["VmHWM"]

    def finish(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait()


def zoom_around(game):
    """Pinches and wheel turns in and out over the picture's middle."""
    d = game.dump()
    w, h = d["screen"]["width"], d["screen"]["height"]
    cx, cy = w / 2, h * 0.4
    for _ in range(2):
        game.send(f"pinch {cx} {cy} {w * 0.1} {w * 0.6} 1")
        game.send("wait 0.5")
        game.send(f"pinch {cx} {cy} {w * 0.6} {w * 0.1} 1")
        game.send("wait 0.5")
    game.send(f"move {cx} {cy}")
    for steps in (3, 3, -3, -3):
        game.send(f"wheel {steps}")
        game.send("wait 0.3")


def waited_items(d):
    """The items of the current task as (path, nth): like items share a name."""
    prefix = ITEMS + "/"
    seen = {}
    waited = []
    for o in d["objects"]:
        path = o["path"]
        if not path.startswith(prefix) or "/" in path[len(prefix):]:
            continue
        nth = seen.get(path, 0)
        seen[path] = nth + 1
        if o["active"] and o.get("interactable", False):
            waited.append((path, nth))
    return waited


def items_left(d):
    o = next((o for o in d["objects"] if o["path"] == ITEMS_LEFT), None)
    return int(o["text"]) if o and "text" in o else -1


def play_find_scene(game, zoom_every=2):
    """Finds every item of the play, zooming in and out every few finds."""
    d = game.dump()
    w, h = d["screen"]["width"], d["screen"]["height"]
    to_find = items_left(d)
    found = 0
    for _ in range(2 * max(to_find, 0)):
        if found >= to_find:
            break
        if found % zoom_every == 0:
            zoom_around(game)
            d = game.dump()
        waited = waited_items(d)
        if not waited:
            break
        item, nth = waited[0]
        x, y, rw, rh = game.find(item, nth)["rect"]
        cx, cy = x + rw / 2, y + rh / 2
        tx, ty = w / 2, h * 0.4
        if abs(cx - tx) > w * 0.3 or abs(cy - ty) > h * 0.25:
            game.send(f"drag {tx} {ty} {2 * tx - cx} {2 * ty - cy} 1")
            game.send("wait 1.5")
            game.dump()
        game.send("tap {} {}".format(*game.centre(item, nth)))
        game.send("wait 1.5")
        d = game.dump()
        if items_left(d) == to_find - found - 1:
            found += 1
    game.send("wait 4")  # the score dialog opens after the last find
    game.dump()
    return found, to_find


def run_play(exe, device):
    with tempfile.TemporaryDirectory() as data:
        game = Game(exe, ["--device", device, "--scene", "northAmerica"], data)
        game.send("wait 1")
        found, to_find = play_find_scene(game)
        now, peak = game.memory()
        game.finish()
    print(f"play northAmerica ({device}): found {found}/{to_find}, "
          f"peak {peak:.1f} MiB, at the end {now:.1f} MiB", flush=True)
    return peak


def run_walk(exe, device="phone"):
    first = None

    def report(what):
        nonlocal first
        now, peak = game.memory()
        first = first or now
        print(f"walk ({device}): {what}: {now:.1f} MiB resident "
              f"({(now - first) / first * 100:+.1f} % of the first), peak so far {peak:.1f} MiB",
              flush=True)

    def open_location(button, location):
        """From the map to a location; a location not played last tells its story first."""
        game.tap(button)
        if game.last["scene"]["name"] == "LoadScreen":
            game.tap("Canvas/Continue")
        if game.last["scene"]["name"] != location:
            raise RuntimeError(f"{button} led to {game.last['scene']['name']}, not {location}")

    with tempfile.TemporaryDirectory() as data:
        game = Game(exe, ["--device", device], data)
        game.send("frames 2")
        game.tap("Canvas/Continue", scene="LoadScreen")
        game.tap("Canvas/Continue", scene="northAmerica")
        game.send("wait 1")
        play_find_scene(game)
        game.tap("HUD/ScoreDialog/Panel/Map", scene="MainMenu")
        report("northAmerica played, then the map")
        open_location("Canvas/Locations/Level2Button", "southAmerica")
        for location in ("arctic", "europeWest", "europeEast"):
            game.tap("Canvas/Next", scene="LoadScreen")
            game.tap("Canvas/Continue", scene=location)
        game.tap("Canvas/Map", scene="MainMenu")
        report("four more locations (placeholders), then the map")
        open_location("Canvas/Locations/Level1Button", "northAmerica")
        game.send("wait 1")
        play_find_scene(game)
        game.tap("HUD/ScoreDialog/Panel/Map", scene="MainMenu")
        report("northAmerica played again, then the map")
        game.finish()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--exe", help="the game executable (default: BUILD/hidden-atlas)")
    parser.add_argument("run", nargs="?", default="all", choices=["play", "walk", "all"])
    parser.add_argument("--device", choices=["phone", "tablet"], help="play on this profile only")
    args = parser.parse_args()
    exe = args.exe or os.path.join(args.build, "hidden-atlas")
    if not os.path.exists(exe):
        sys.exit(f"{exe} is missing: build it first")
    if args.run in ("play", "all"):
        for device in [args.device] if args.device else ("phone", "tablet"):
            run_play(exe, device)
    if args.run in ("walk", "all"):
        run_walk(exe)


if __name__ == "__main__":
    main()
