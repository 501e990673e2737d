#!/usr/bin/env python3
"""Visits every scene at every screen the game must fit and fails on a
layout fault the player would see.

The screens: the phone (1280x720 at 320 dpi), the tablet (2048x1536 at
264), a tall phone (2400x1080 at 400), a 4:3 screen (1024x768 at 132)
and a desktop window resized while playing (opened at 1280x720, then
made 1500x1000). The scenes: the launch scene, the story screen, the map
and the thirteen locations, each location also with its pop-up menu
open and the dialogs the menu opens; the score dialog of the first
location, played to its end.

For every dump it checks what is on screen, that is active, not inside a
scrolling picture or row (those leave the screen by design) and not
under a full-screen dialog drawn over it:
  - a button or a text lies off the screen;
  - a text is cut (the dump's "cut": it lost lines or runs past its box);
  - a button overlaps another button of its canvas, or the in-scene button
    panel.

    bench/screen_sweep.py --exe build/debug/hidden-atlas            # everything
    bench/screen_sweep.py --exe ... --screens phone,tall --scenes northAmerica,MainMenu

It prints one line per fault and a summary; the exit code is 1 when it
found any, 2 when a game could not be run.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import headless_game as hg  # noqa: E402

# name -> (the --device to open with, the screen to change to once the scene runs or None)
SCREENS = {
    "phone": ("phone", None),
    "tablet": ("tablet", None),
    "tall": ("2400x1080@400", None),
    "4:3": ("1024x768@132", None),
    "resized": ("desktop", "1500x1000@96"),
}
# Beyond the five, asked for by name: windows far from any device's shape.
EXTREMES = {
    "small": ("desktop", "320x240@96"),
    "wide": ("desktop", "3200x600@160"),
}
LOCATIONS = ["northAmerica", "southAmerica", "arctic", "europeWest", "europeEast", "redSea", "africa",
             "india", "australia", "newZeland", "japan", "china", "siberia"]
SCENES = ["Launch", "LoadScreen", "MainMenu"] + LOCATIONS
# Scene names as --scene takes them.
SCENE_ARG = {"Launch": "0"}

PANEL = "HUD/GuiPanel"
MENU_BUTTON = "HUD/GuiPanel/MenuButton"
MENU_ENTRIES = "HUD/ScrollMenuHolder/ScrollMenu/Frame"
SCORE_DIALOG = "HUD/ScoreDialog"
# Menu entries that open a dialog over the scene (the others switch sound or leave).
DIALOG_ENTRIES = ["Wiki", "TimeJump"]
TOLERANCE = 1.0  # pixels a rectangle may pass an edge by (rounding)


def is_under(path, parent):
    return path.startswith(parent + "/")


def intersects(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w > TOLERANCE and h > TOLERANCE


def visible_elements(dump):
    """The entries the player sees and can reach, in drawing order, and the
    button panel's entry when it shows (or None)."""
    width, height = dump["screen"]["width"], dump["screen"]["height"]
    objects = dump["objects"]
    roots = {}
    for o in objects:
        if "/" not in o["path"] and "drawOrder" in o:
            roots[o["path"]] = o["drawOrder"]
    scrolling = [o["path"] for o in objects if "ScrollRect" in o.get("components", [])]

    def rank(i, o):
        return (roots.get(o["path"].split("/")[0], -1), i)

    def covers_screen(o):
        x, y, w, h = o["rect"]
        return x <= TOLERANCE and y <= TOLERANCE and x + w >= width - TOLERANCE and y + h >= height - TOLERANCE

    modals = [(rank(i, o), o["path"]) for i, o in enumerate(objects)
              if o["active"] and "/" in o["path"] and "Image" in o.get("components", [])
              and "Canvas" not in o.get("components", []) and covers_screen(o)
              and not any(is_under(o["path"], s) or o["path"] == s for s in scrolling)]

    def hidden(i, o):
        r = rank(i, o)
        return any(m > r and not is_under(o["path"], p) and o["path"] != p for m, p in modals)

    shown, panel = [], None
    for i, o in enumerate(objects):
        if not o["active"] or any(is_under(o["path"], s) for s in scrolling) or hidden(i, o):
            continue
        x, y, w, h = o["rect"]
        if w <= 0 or h <= 0:
            continue
        if o["path"] == PANEL:
            panel = o
        if o.get("interactable") or o.get("text"):
            shown.append(o)
    return shown, panel


def faults_of(dump, label):
    width, height = dump["screen"]["width"], dump["screen"]["height"]
    shown, panel = visible_elements(dump)
    faults = []
    for o in shown:
        x, y, w, h = o["rect"]
        if x < -TOLERANCE or y < -TOLERANCE or x + w > width + TOLERANCE or y + h > height + TOLERANCE:
            faults.append(f"{label}: {o['path']} lies off the {width}x{height} screen at {[round(v) for v in o['rect']]}")
        if o.get("cut"):
            faults.append(f"{label}: the text of {o['path']} is cut: {o['text']!r} in {[round(v) for v in o['rect']]}")
    buttons = [o for o in shown if o.get("interactable")]
    for i, a in enumerate(buttons):
        for b in buttons[i + 1:]:
            if is_under(b["path"], a["path"]) or is_under(a["path"], b["path"]):
                continue
            # A control drawn on a canvas above another covers it by design
            # (the menu over the picture); controls of one canvas must not.
            if a["path"].split("/")[0] != b["path"].split("/")[0]:
                continue
            if intersects(a["rect"], b["rect"]):
                faults.append(f"{label}: the buttons {a['path']} and {b['path']} overlap")
        if panel and not is_under(a["path"], PANEL) and intersects(a["rect"], panel["rect"]):
            faults.append(f"{label}: the button {a['path']} overlaps the button panel")
    return faults


class Sweep:
    def __init__(self, exe, out_dir):
        self.exe = exe
        self.out_dir = out_dir
        self.faults = []
        self.views = 0

    def check(self, game, label, screenshot=False):
        d = game.dump()
        self.views += 1
        found = faults_of(d, label)
        self.faults += found
        for f in found:
            print(f, flush=True)
        if screenshot and self.out_dir:
            name = label.replace(" ", "_").replace("/", "_").replace(":", "-")
            game.send(f"screenshot {os.path.join(self.out_dir, name)}.png")
        return d

    def open(self, scene, screen):
        device, resize = {**SCREENS, **EXTREMES}[screen]
        data = tempfile.mkdtemp(prefix="sweep-")
        fresh = ["--fresh"]
        if scene in LOCATIONS:
            # A player past the third location: the corner button shows.
            hg.seed_prefs(data, {"MaxPlayedLevel": len(LOCATIONS)})
            fresh = []
        game = hg.Game(self.exe, ["--device", device] + fresh + ["--data-dir", data,
                                  "--scene", SCENE_ARG.get(scene, scene)])
        game.deadline = None
        game.send("wait 1.5")
        if resize:
            game.send(f"screen {resize}")
            game.send("wait 0.5")
        return game

    def visit(self, scene, screen, shots):
        label = f"{screen} {scene}"
        game = self.open(scene, screen)
        try:
            d = self.check(game, label, shots)
            # The first visit's tips stand over the scene until passed; the
            # menu is checked on the scene as it plays after them.
            if scene in LOCATIONS:
                hg.pass_first_play_tips(game)
            if scene in LOCATIONS and game.find(MENU_BUTTON):
                self.visit_menu(game, label, shots)
            if scene == "northAmerica":
                hg.play_find_scene(game)
                game.send("wait 4")
                d = game.dump()
                if not game.active(SCORE_DIALOG):
                    self.faults.append(f"{label}: the score dialog did not open")
                else:
                    game.send("wait 1")
                    self.check(game, label + " score dialog", shots)
            return d
        finally:
            game.finish()

    def visit_menu(self, game, label, shots):
        for entry in [None] + DIALOG_ENTRIES:
            game.dump()
            if not game.active(f"{MENU_ENTRIES}/{entry or 'Wiki'}"):
                game.tap(MENU_BUTTON, settle=0.8)
            if entry is None:
                self.check(game, label + " menu", shots)
                continue
            path = f"{MENU_ENTRIES}/{entry}"
            if not game.active(path):
                continue
            game.tap(path, settle=1.0)
            self.check(game, f"{label} menu {entry}", shots)
            game.send("key Escape")
            game.send("wait 0.8")


def self_test():
    """The checks on small hand-made dumps: each fault kind is found, and
    what the player cannot see is left alone. Returns the failures."""
    def obj(path, rect, **kw):
        return dict(path=path, active=True, rect=rect, components=kw.pop("components", []), **kw)

    def dump(*objects):
        return {"screen": {"width": 100, "height": 100},
                "objects": [obj("HUD", [0, 0, 100, 100], components=["Canvas"], drawOrder=1),
                            obj("Pic", [0, 0, 100, 100], components=["Canvas"], drawOrder=0)] + list(objects)}

    panel = obj("HUD/GuiPanel", [0, 80, 100, 20], components=["Image"])
    cases = [
        ("a button inside the screen", dump(obj("HUD/B", [10, 10, 20, 20], interactable=True)), 0),
        ("a button past the right edge", dump(obj("HUD/B", [90, 10, 20, 20], interactable=True)), 1),
        ("a text above the top", dump(obj("HUD/T", [10, -5, 20, 20], text="Hi")), 1),
        ("an inactive button off screen", dump(dict(obj("HUD/B", [200, 0, 5, 5], interactable=True), active=False)), 0),
        ("a cut text", dump(obj("HUD/T", [10, 10, 20, 20], text="Long words", cut=True)), 1),
        ("two buttons of one canvas overlapping",
         dump(obj("HUD/A", [10, 10, 20, 20], interactable=True), obj("HUD/B", [20, 20, 20, 20], interactable=True)), 1),
        ("a button over a picture's button", dump(obj("Pic/A", [10, 10, 20, 20], interactable=True),
                                                  obj("HUD/B", [20, 20, 20, 20], interactable=True)), 0),
        ("a button and its own child", dump(obj("HUD/A", [10, 10, 20, 20], interactable=True),
                                            obj("HUD/A/B", [12, 12, 5, 5], interactable=True)), 0),
        ("a button on the button panel", dump(panel, obj("HUD/Menu", [10, 70, 20, 20], interactable=True)), 1),
        ("the panel's own button", dump(panel, obj("HUD/GuiPanel/Hint", [10, 82, 15, 15], interactable=True)), 0),
        ("scrolling content off screen", dump(obj("Pic/Scroll", [0, 0, 100, 100], components=["ScrollRect"]),
                                              obj("Pic/Scroll/Item", [300, 10, 20, 20], interactable=True)), 0),
        ("a button under a dialog's backdrop",
         dump(obj("HUD/B", [90, 10, 20, 20], interactable=True),
              obj("HUD/Dialog", [0, 0, 100, 100], components=["Image"]),
              obj("HUD/Dialog/Ok", [40, 40, 20, 10], interactable=True)), 0),
        ("a button of the dialog itself off screen",
         dump(obj("HUD/Dialog", [0, 0, 100, 100], components=["Image"]),
              obj("HUD/Dialog/Ok", [40, 95, 20, 10], interactable=True)), 1),
    ]
    failures = []
    for name, d, expected in cases:
        found = faults_of(d, name)
        if len(found) != expected:
            failures.append(f"{name}: expected {expected} faults, found {len(found)}: {found}")
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default="build/debug/hidden-atlas")
    ap.add_argument("--screens", default=",".join(SCREENS),
                    help=f"of {', '.join(list(SCREENS) + list(EXTREMES))} (default: the first five)")
    ap.add_argument("--scenes", default=",".join(SCENES))
    ap.add_argument("--screenshots", default="", help="a folder for a screenshot of every view")
    ap.add_argument("--self-test", action="store_true", help="check the checks on hand-made dumps, and stop")
    a = ap.parse_args()
    if a.self_test:
        failures = self_test()
        for f in failures:
            print(f)
        print(f"self-test: {len(failures)} failures")
        return 1 if failures else 0
    screens = [s for s in a.screens.split(",") if s]
    scenes = [s for s in a.scenes.split(",") if s]
    unknown = [s for s in screens if s not in SCREENS and s not in EXTREMES] + [s for s in scenes if s not in SCENES]
    if unknown:
        print(f"unknown screens or scenes: {', '.join(unknown)}", file=sys.stderr)
        return 2
    if a.screenshots:
        os.makedirs(a.screenshots, exist_ok=True)
    sweep = Sweep(a.exe, os.path.abspath(a.screenshots) if a.screenshots else "")
    for screen in screens:
        for scene in scenes:
            try:
                sweep.visit(scene, screen, bool(a.screenshots))
            except (hg.GameEnded, hg.NotOnScreen, OSError) as e:
                print(f"{screen} {scene}: the game could not be played: {e}", file=sys.stderr)
                return 2
    print(f"{sweep.views} views of {len(scenes)} scenes at {len(screens)} screens: {len(sweep.faults)} faults",
          flush=True)
    return 1 if sweep.faults else 0


if __name__ == "__main__":
    sys.exit(main())
