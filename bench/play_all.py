#!/usr/bin/env python3
"""Plays the whole game in one run, as a new player would.

Starts fresh on a profile, passes the intro story, and plays every location
in the order of the map, each by its own kind (a find scene, the carried key,
pairs, differences, the puzzle, the placement camp), leaving each by the score
dialog's Next over the next location's story. At the end it reads the store
from the dump and prints, per location, its stars and completions, and the
gallery animals recorded; it exits non-zero when a location cannot be played
to its score dialog or the store does not show every location completed.

    bench/play_all.py [--build build/debug | --exe FILE] [--device phone]
                      [--settings FILE] [--count N]

--settings runs the game on another settings file (e.g. its own ad network
set to fill or to fail); --count plays only the first N locations. The ads
on the way are passed by tapping their drawn close buttons.
"""
import argparse
import os
import sys
import tempfile

from headless_game import (Game, carry_to_target, pass_first_play_tips, play_difference_scene, play_find_scene,
                           play_pair_scene, play_place_scene, play_puzzle_scene)

# The locations in map order with their build index (the scene list's place).
LOCATIONS = ["northAmerica", "southAmerica", "arctic", "europeWest", "europeEast", "redSea",
             "africa", "india", "australia", "newZeland", "japan", "china", "siberia"]
FIRST_INDEX = 2
PAIRS = {"arctic", "africa"}


def play_location(game, name):
    """Plays the open location `name` to its score dialog; what it found."""
    game.send("wait 1")
    if name in PAIRS:
        return play_pair_scene(game)
    if name == "japan":
        return play_difference_scene(game)
    if name == "china":
        return play_puzzle_scene(game)
    if name == "siberia":
        return play_place_scene(game)
    if name == "northAmerica":
        pass_first_play_tips(game)  # the first visit's tips come first
    found = play_find_scene(game)
    if name == "europeEast":
        carry_to_target(game)
        game.send("wait 4")  # the dialog opens three seconds after the door is served
        game.dump()
    return found


def ad_open(game):
    """True while the ads manager shows an ad (its dump entry says which)."""
    manager = game.find("AppController")
    return bool(manager and "openAd" in manager)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/debug")
    parser.add_argument("--exe", help="the game executable (default: BUILD/hidden-atlas)")
    parser.add_argument("--device", default="phone")
    parser.add_argument("--settings", help="a settings file to run the game on")
    parser.add_argument("--count", type=int, default=len(LOCATIONS))
    args = parser.parse_args()
    locations = LOCATIONS[:args.count]
    exe = args.exe or os.path.join(args.build, "hidden-atlas")
    faults = []
    with tempfile.TemporaryDirectory() as data:
        extra = ["--settings", args.settings] if args.settings else []
        game = Game(exe, ["--fresh", "--fps", "20", "--device", args.device, "--data-dir", data] + extra)
        game.send("frames 2")
        game.pass_story("LoadScreen")
        ads_shown = 0
        for i, name in enumerate(locations):
            game.pass_story(name)
            found = play_location(game, name)
            dialog = game.find("HUD/ScoreDialog")
            if not dialog or not dialog["active"]:
                faults.append(f"{name}: no score dialog after {found}")
                break
            print(f"{name}: played ({found})", flush=True)
            if i + 1 < len(locations):
                # The rate prompt, a one-time bonus dialog and an
                # interstitial may stand between the dialog and the story.
                if game.leave_score_dialog("Next"):
                    ads_shown += 1
                if ad_open(game):
                    faults.append(f"{name}: the ads manager still holds an ad after its panel closed")
                    break
                game.send("wait 1")
                if game.dump()["scene"]["name"] != "LoadScreen":
                    faults.append(f"{name}: Next led to {game.last['scene']['name']}, not LoadScreen")
                    break
        prefs = game.dump()["prefs"]
        game.finish()
    print("interstitials shown:", ads_shown)
    for i, name in enumerate(locations):
        index = FIRST_INDEX + i
        stars, done = prefs.get(f"Stars_L{index}", 0), prefs.get(f"FindGame{index}", 0)
        print(f"{name:13} stars {stars} completions {done}")
        if done < 1:
            faults.append(f"{name} is not recorded as completed")
    print("gallery:", " ".join(sorted(k[:-5] for k, v in prefs.items() if k.endswith("_item") and v)))
    print("MaxPlayedLevel", prefs.get("MaxPlayedLevel"))
    for f in faults:
        print("FAULT:", f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
