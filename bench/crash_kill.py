#!/usr/bin/env python3
"""Kills the headless game at random moments while it plays and saves.

Each round starts build/<preset>/hidden-atlas on the same data folder (no
--fresh), plays as a player would (the launch and story screens, the map,
northAmerica found to its score dialog, the placeholder locations' "Next"
and "Map") and is killed with SIGKILL at a random moment: one round in four
while the game is still starting and opening its store, one in four while it
tells its stories after its first dump, and the others once the stories are
behind it, where the game saves most. Between rounds the tool reads a copy of
the store with SQLite itself, and every round checks what the game read
back on its start.

What counts as saved before a kill comes from the game's own dumps:
  - keys the game saves the moment it writes them (progress, stars,
    sessions) are on disk by the time a dump shows them;
  - keys that wait for the next save (completions, tutorial flags) are on
    disk once a later dump shows any of the first kind changed.
Those values must come back after every kill, and the ones that only grow
(the highest open location, stars, completions, sessions, flags) must never
come back smaller. SessionsCount grows by one on every start.

Prints one line of figures; the exit code is 0 when no store was damaged or
moved aside, no value was lost and none went down.

    bench/crash_kill.py [--build build/release | --exe FILE] [--kills 30] [--seed 1] [--work DIR]
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import sys
import tempfile
import time

from headless_game import (Game, GameEnded, DeadlinePassed, NotOnScreen, ITEMS_LEFT, STORY_PANEL, map_button,
                           play_find_scene)

# A small screen at 10 frames a second: the same play in a fraction of the
# work, so a round reaches the score dialog before most kills.
GAME_ARGS = ["--fps", "10", "--device", "640x360@160"]
# A start that has not answered its first dump by then has hung.
STARTUP_LIMIT = 60

# Keys the game saves as it writes them.
SAVED_AT_ONCE = ("SessionsCount", "MaxPlayedLevel", "LastPlayedLevel", "LastPlayedGameLevel",
                 "ScenesPlayedFromLastAD", "AchivMaxStarsLevels", "Stars_L", "PlayedItems_",
                 "PlayedItemsCount_", "MaxPlayedItemsCount_")
# Keys whose value only ever grows; everything checked is among them.
GROWING = ("SessionsCount", "MaxPlayedLevel", "AchivMaxStarsLevels", "Stars_L", "FindGame",
           "PassedLevelsCount", "PlayedItemsCount_", "ZoomInfoWasShown")


def matches(key, names):
    return any(key == n or (n.endswith(("_L", "_", "Game")) and key.startswith(n)) for n in names)


class Ledger:
    """What the game showed as saved, and the checks against what came back."""

    def __init__(self):
        self.confirmed = {}   # key -> highest value known to be on disk
        self.waiting = []     # dumps whose later-saved values await a save
        self.previous = None  # the last dump's prefs
        self.lost = []
        self.decreased = []
        self.witnessed = 0    # saves seen through the dumps

    def _confirm(self, prefs, keys):
        for key in keys:
            value = prefs.get(key)
            if isinstance(value, int) and value > self.confirmed.get(key, value - 1):
                self.confirmed[key] = value

    def observe(self, prefs):
        growing = [k for k in prefs if matches(k, GROWING)]
        self._confirm(prefs, [k for k in growing if matches(k, SAVED_AT_ONCE)])
        at_once = {k: v for k, v in prefs.items() if matches(k, SAVED_AT_ONCE)}
        if self.previous is not None:
            before = {k: v for k, v in self.previous.items() if matches(k, SAVED_AT_ONCE)}
            if at_once != before:
                # A save ran since the earlier dumps: what they held is on disk.
                self.witnessed += 1
                for old in self.waiting:
                    self._confirm(old, [k for k in old if matches(k, GROWING)])
                self.waiting = []
        self.waiting.append(dict(prefs))
        self.previous = dict(prefs)

    def new_process(self):
        """A kill: what no save confirmed may be gone."""
        self.waiting = []
        self.previous = None

    def check(self, values, where, started=False):
        """Compares values read back with what was confirmed; `started`:
        the game counted its start already."""
        for key, saved in sorted(self.confirmed.items()):
            floor = saved + 1 if started and key == "SessionsCount" else saved
            if key not in values:
                self.lost.append(f"{where}: '{key}' is gone (saved {saved})")
            elif not isinstance(values[key], int) or values[key] < floor:
                self.decreased.append(f"{where}: '{key}' is {values[key]!r}, expected at least {floor}")


def read_store_copy(data_dir, scratch):
    """Opens a copy of the store (with its journal, as a kill left them) in
    SQLite: (values, None) or (None, what is wrong)."""
    store = os.path.join(data_dir, "prefs.sqlite")
    if not os.path.exists(store):
        return {}, None
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    copy = os.path.join(scratch, "prefs.sqlite")
    shutil.copyfile(store, copy)
    if os.path.exists(store + "-journal"):
        shutil.copyfile(store + "-journal", copy + "-journal")
    try:
        db = sqlite3.connect(copy)
        try:
            verdict = db.execute("PRAGMA quick_check").fetchone()[0]
            if verdict != "ok":
                return None, f"quick_check: {verdict}"
            return dict(db.execute("SELECT key, value FROM prefs")), None
        finally:
            db.close()
    except sqlite3.Error as e:
        return None, str(e)


def on_story(game):
    """Whether the last dump shows a story screen."""
    return game.last["scene"]["name"] in ("Launch", "LoadScreen")


def step(game, rng):
    """One thing a player does on the screen the last dump shows."""
    d = game.last
    name = d["scene"]["name"]
    if game.close_promotion():  # a promotion stood in the way; the next step looks again
        return
    if name in ("Launch", "LoadScreen"):
        # A few quick taps (or a wait) on the story, as an impatient player
        # gives them: each jumps to the next wait point, so a round that plays
        # for a couple of seconds gets past the stories to where the game saves.
        # The next step looks again.
        panel = game.find(STORY_PANEL)
        if game.leave_launch_promo():
            pass
        elif panel and panel.get("story", {}).get("skippable"):
            for _ in range(3):
                game.send(f"tap {d['screen']['width'] // 2} {d['screen']['height'] // 2}")
                game.send("wait 0.15")
        else:
            game.send("wait 0.5")
        game.dump()
    elif game.find(ITEMS_LEFT) is not None and not game.active("HUD/ScoreDialog/Panel"):
        game.send("wait 0.5")
        play_find_scene(game)
    elif game.active("HUD/ScoreDialog/Panel"):
        game.tap(rng.choice(["HUD/ScoreDialog/Panel/Map", "HUD/ScoreDialog/Panel/Next",
                             "HUD/ScoreDialog/Panel/Replay"]))
    elif name == "MainMenu":
        top = max(1, min(d["prefs"].get("MaxPlayedLevel", 2) - 1, 15))
        level = 1 if rng.random() < 0.6 else rng.randint(1, top)
        # A closed location shows a message instead: close it and choose
        # the first, which is always open.
        if game.active("DialogCanvas/Dialog/Panel/OK"):
            game.tap("DialogCanvas/Dialog/Panel/OK", settle=1)
            level = 1
        if not game.bring_into_view(map_button(level)):
            level = 1
            game.bring_into_view(map_button(level))
        game.tap(map_button(level))
    elif game.active("Canvas/Next") and rng.random() < 0.7:
        game.tap("Canvas/Next")
    elif game.active("Canvas/Map"):
        game.tap("Canvas/Map")
    else:
        game.send("key Escape")
        game.send("wait 0.5")
        game.dump()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--exe", help="the game executable (default: BUILD/hidden-atlas)")
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--longest", type=float, default=2.5,
                        help="longest time in seconds a round plays after its first dump")
    parser.add_argument("--work", help="the folder for the data folder and the game's log, kept "
                        "afterwards (default: a new temporary one, removed when all went well)")
    args = parser.parse_args()
    exe = args.exe or os.path.join(args.build, "hidden-atlas")
    if not os.path.exists(exe):
        sys.exit(f"{exe} is missing: build it first")
    if args.kills < 1 or args.longest <= 0:
        sys.exit("--kills needs at least 1 and --longest a positive time")

    rng = random.Random(args.seed)
    work = args.work or tempfile.mkdtemp(prefix="ha-crash-")
    data = os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    log_path = os.path.join(work, "game.log")
    ledger = Ledger()
    damaged = []       # what was wrong with the store, per kill
    ended_alone = []   # rounds where the game stopped before its kill
    mid_save = 0       # kills that left a journal behind: a save was under way
    started = time.monotonic()

    def reopen_check(game, where):
        """The first dump of a start: the store opened, and every confirmed value is back."""
        ledger.check(game.last.get("prefs", {}), where, started=True)

    # How long a start takes to its first dump, so that the kills in a start
    # land inside it on any build and any load.
    startup = 0.5
    for kill in range(args.kills):
        where = f"kill {kill + 1}"
        # One round in four is killed while the game starts and opens its store,
        # one in four during the stories that every start tells, the others
        # while they play on past the stories (a start tells the intro again,
        # so on a slow build such a round would seldom get beyond it).
        in_start = kill % 4 == 0
        in_story = kill % 4 == 1
        past_stories = False
        with open(log_path, "wb") as log:
            game = Game(exe, GAME_ARGS + ["--data-dir", data], stderr=log)
        launched = time.monotonic()
        game.deadline = launched + (rng.uniform(0, startup) if in_start else STARTUP_LIMIT)
        first = True
        try:
            game.send("frames 2")
            while True:
                game.dump()
                if first:
                    startup = 0.8 * startup + 0.2 * (time.monotonic() - launched)
                    reopen_check(game, f"{where}, on the start before it")
                    first = False
                    if in_story:
                        game.deadline = time.monotonic() + rng.uniform(0, args.longest)
                if not in_start and not in_story and not past_stories and not on_story(game):
                    past_stories = True
                    game.deadline = time.monotonic() + rng.uniform(0, args.longest)
                ledger.observe(game.last["prefs"])
                try:
                    step(game, rng)
                except NotOnScreen:
                    game.send("wait 0.5")  # between two screens: look again
        except DeadlinePassed:
            if first and not in_start:
                ended_alone.append(f"{where}: no dump within {STARTUP_LIMIT} s of the start")
            elif not in_start and not in_story and not past_stories:
                ended_alone.append(f"{where}: still on the stories {STARTUP_LIMIT} s after the start")
        except GameEnded:
            ended_alone.append(f"{where}: the game stopped on its own")
        code = game.kill(signal.SIGKILL)
        if code != -signal.SIGKILL:
            ended_alone.append(f"{where}: exit code {code} before the kill")
        ledger.new_process()
        mid_save += os.path.exists(os.path.join(data, "prefs.sqlite-journal"))

        values, problem = read_store_copy(data, os.path.join(work, "copy"))
        if problem:
            damaged.append(f"{where}: the store does not open in SQLite: {problem}")
        else:
            ledger.check(values, f"{where}, read by SQLite")
        with open(log_path, errors="replace") as log:
            for line in log:
                if "prefs:" in line:
                    damaged.append(f"{where}: the game wrote: {line.strip()}")
        aside = [n for n in os.listdir(data) if ".corrupt-" in n]
        if aside:
            damaged.append(f"{where}: the store was moved aside: {', '.join(aside)}")
            break

    # One last start reads everything back and quits on its own.
    with open(log_path, "wb") as log:
        game = Game(exe, GAME_ARGS + ["--data-dir", data], stderr=log)
    game.send("frames 2")
    game.dump()
    reopen_check(game, "the last start")
    code = game.finish()
    if code != 0:
        ended_alone.append(f"the last start: exit code {code}")
    seconds = time.monotonic() - started

    final = game.last.get("prefs", {})
    print(f"crash test: {args.kills} kills (seed {args.seed}), {len(damaged)} corrupt stores, "
          f"{len(ledger.lost)} lost values, {len(ledger.decreased)} decreased values, "
          f"{ledger.witnessed} saves witnessed, {mid_save} kills mid-save, "
          f"{len(ended_alone)} early ends, {seconds:.1f} s; at the end "
          f"SessionsCount {final.get('SessionsCount')}, MaxPlayedLevel {final.get('MaxPlayedLevel')}, "
          f"Stars_L2 {final.get('Stars_L2')}, FindGame2 {final.get('FindGame2')}", flush=True)
    problems = damaged + ledger.lost + ledger.decreased + ended_alone
    for line in problems[:20]:
        print("  " + line)
    if not problems and not args.work:
        shutil.rmtree(work, ignore_errors=True)
    elif problems:
        print(f"  the data folder and the last log are kept in {work}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
