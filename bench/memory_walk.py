#!/usr/bin/env python3
"""Resident memory of the headless game while it is played.

Drives build/<preset>/hidden-atlas over its script input as a player would
and reads the process's resident set from /proc (VmRSS now, VmHWM the peak
so far). Two runs:

  play   a location (northAmerica) on the phone and the tablet profile:
         pinches and wheel zooms in and out, every item found with drags
         and taps; prints the peak resident memory.
  each   every location on its own, on the phone and the tablet, played to
         its score dialog; prints each one's peak resident memory and the
         largest.
  walk   one run over several scenes on the phone profile: northAmerica
         played with zooms, the map, then the next four locations played
         to their score dialogs (reached over the story screen), the map,
         northAmerica played again and the map; prints the resident memory
         on the map after each stretch.

The headless renderer is SDL's software renderer: its textures are SDL
surfaces in this process, so what the GPU would hold on a phone is counted
here too.

    bench/memory_walk.py [--build build/release | --exe FILE] [play|each|walk|all]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from headless_game import Game as _Game, map_button, play_find_scene as _play
from play_all import play_location


class Game(_Game):
    def __init__(self, exe, args, data_dir, stderr=subprocess.DEVNULL):
        # 20 frames a second: the same play in a third of the frames.
        super().__init__(exe, ["--fresh", "--fps", "20", "--data-dir", data_dir] + args,
                         stderr=stderr)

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


def play_find_scene(game, zoom_every=2):
    """Finds every item of the play, zooming in and out every few finds."""
    return _play(game, zoom=zoom_around, zoom_every=zoom_every)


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


def leave(game, button, scene):
    """Leaves the score dialog by `button` as a player would (past the rate
    prompt, a bonus dialog and an ad) and checks that `scene` follows."""
    game.leave_score_dialog(button)
    game.send("wait 1")
    if game.dump()["scene"]["name"] != scene:
        raise RuntimeError(f"{button} led to {game.last['scene']['name']}, not {scene}")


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
        game.bring_into_view(button)
        game.tap(button)
        if game.last["scene"]["name"] == "LoadScreen":
            game.pass_story(location)
        if game.last["scene"]["name"] != location:
            raise RuntimeError(f"{button} led to {game.last['scene']['name']}, not {location}")

    with tempfile.TemporaryDirectory() as data:
        game = Game(exe, ["--device", device], data)
        game.send("frames 2")
        game.pass_story("LoadScreen")
        game.pass_story("northAmerica")
        game.send("wait 1")
        play_find_scene(game)
        leave(game, "Map", "MainMenu")
        report("northAmerica played, then the map")
        open_location(map_button(2), "southAmerica")
        for location in ("southAmerica", "arctic", "europeWest", "europeEast"):
            game.pass_story(location)
            play_location(game, location)
            if location != "europeEast":
                leave(game, "Next", "LoadScreen")
        leave(game, "Map", "MainMenu")
        report("the next four locations played, then the map")
        open_location(map_button(1), "northAmerica")
        game.send("wait 1")
        play_find_scene(game)
        leave(game, "Map", "MainMenu")
        report("northAmerica played again, then the map")
        game.finish()


def run_each(exe, devices):
    """Every location played on its own; the largest peak."""
    from play_all import LOCATIONS
    worst = (0.0, "")
    for device in devices:
        for location in LOCATIONS:
            with tempfile.TemporaryDirectory() as data:
                game = Game(exe, ["--device", device, "--scene", location], data)
                play_location(game, location)
                _, peak = game.memory()
                game.finish()
            print(f"each ({device}): {location}: peak {peak:.1f} MiB", flush=True)
            worst = max(worst, (peak, f"{location} on the {device}"))
    print(f"each: the largest peak is {worst[0]:.1f} MiB, {worst[1]}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--exe", help="the game executable (default: BUILD/hidden-atlas)")
    parser.add_argument("run", nargs="?", default="all", choices=["play", "each", "walk", "all"])
    parser.add_argument("--device", choices=["phone", "tablet"], help="play on this profile only")
    args = parser.parse_args()
    exe = args.exe or os.path.join(args.build, "hidden-atlas")
    if not os.path.exists(exe):
        sys.exit(f"{exe} is missing: build it first")
    if args.run in ("play", "all"):
        for device in [args.device] if args.device else ("phone", "tablet"):
            run_play(exe, device)
    if args.run in ("each", "all"):
        run_each(exe, [args.device] if args.device else ("phone", "tablet"))
    if args.run in ("walk", "all"):
        run_walk(exe)


if __name__ == "__main__":
    main()
