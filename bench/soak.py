#!/usr/bin/env python3
"""Soak: one process plays northAmerica to its end again and again.

Drives build/<preset>/hidden-atlas over its script input on the phone
profile: finds every item of the play (with zooms, drags and taps, as
bench/memory_walk.py plays), waits for the score dialog and taps Replay,
which opens the location again; a second later it reads the process's
resident memory (VmRSS in /proc/PID/status). After the last play it compares
the resident memory with the one after the first: whatever a play loads
(pictures, fonts, sounds, scene objects, routines) must be let go when the
next begins, so the two stay within --tolerance percent.

Under the asan build the process's standard error is kept: at the end of the
run LeakSanitizer reports what was never freed, and any report fails the
soak.

    bench/soak.py [--build build/debug | --exe FILE] [--plays 20] [--tolerance 5]
"""
import argparse
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from memory_walk import Game, play_find_scene  # noqa: E402
from headless_game import pass_first_play_tips  # noqa: E402

REPLAY = "HUD/ScoreDialog/Panel/Replay"
SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/debug")
    parser.add_argument("--exe", help="the game executable (default: BUILD/hidden-atlas)")
    parser.add_argument("--plays", type=int, default=20)
    parser.add_argument("--tolerance", type=float, default=5.0, help="percent of growth allowed")
    args = parser.parse_args()
    exe = args.exe or os.path.join(args.build, "hidden-atlas")
    if not os.path.exists(exe):
        sys.exit(f"{exe} is missing: build it first")

    failures = []
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryFile("w+") as errors:
        os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        game = Game(exe, ["--device", "phone", "--scene", "northAmerica"], data, stderr=errors)
        game.send("wait 1")
        pass_first_play_tips(game)  # once: the tips of the first visit
        first = None
        for play in range(1, args.plays + 1):
            found, to_find = play_find_scene(game)
            if found != to_find:
                failures.append(f"play {play}: found {found} of {to_find} items")
            at_end, _ = game.memory()
            # Measured once Replay has opened the location again and the cache
            # has let go of what the play left (a second after the load): at the
            # score dialog the heap still holds whatever the play used last.
            game.tap(REPLAY, settle=1, scene="northAmerica")
            rss, peak = game.memory()
            first = first or rss
            print(f"play {play:2}: found {found}/{to_find}; at its end {at_end:.1f} MiB, after Replay "
                  f"{rss:.1f} MiB resident ({(rss - first) / first * 100:+.1f} % of the first), "
                  f"peak {peak:.1f} MiB", flush=True)
        growth = (rss - first) / first * 100
        code = game.finish()
        errors.seek(0)
        report = errors.read()
    if growth > args.tolerance:
        failures.append(f"resident memory grew {growth:+.1f} % from the first play to the last "
                        f"(allowed {args.tolerance} %)")
    if code != 0:
        failures.append(f"the game exited with {code}")
    if SANITIZER.search(report):
        failures.append("a sanitizer reported:\n" + "\n".join(
            l for l in report.splitlines() if "Sanitizer" in l or "runtime error" in l or l.startswith("    #")))
    print(f"{args.plays} plays: after the first {first:.1f} MiB, after the last {rss:.1f} MiB ({growth:+.1f} %); "
          f"exit {code}; " + ("no sanitizer report" if not SANITIZER.search(report) else "SANITIZER REPORT"))
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
