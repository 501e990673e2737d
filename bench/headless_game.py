"""Drives the headless game over its script input as a player would.

Shared by the tools in bench/: start `hidden-atlas --headless --script -`,
send commands, read the line `dump -` prints, tap objects where the last
dump shows them, and play a find scene to its score dialog.

Reading is done on the raw pipe with a deadline, so a tool can stop a
game at a moment of its choosing even while it waits for a dump.
"""
import json
import os
import select
import subprocess
import time

ITEMS = "LevelCanvas/Scroll View/Viewport/LevelPanel/Items"
ITEMS_LEFT = "HUD/GuiPanel/ItemsLeft/Count"
HINT = "HUD/GuiPanel/Hint"
HINT_TIMER = "HUD/GuiPanel/Hint/timer"
LASSO = "LevelCanvas/Scroll View/Viewport/LevelPanel/HintLasso"


STORY_PANEL = "StoryCanvas/AnimationPanel"
# Every other launch our other games show before the intro story.
LAUNCH_PROMO_CONTINUE = "PromoCanvas/LaunchPromo/Top/Continue"
# Dialogs that promote our other games, and the button that closes each: the
# controller's one-time bonus dialogs and the promotion on its schedule.
PROMOTION_CLOSE = [
    "DialogCanvas/InstantHintBonusDialog/Panel/Close",
    "DialogCanvas/PhotoHintBonusDialog/Panel/Close",
    "DialogCanvas/LastDialog/Panel/Close",
    "DialogCanvas/CrossPromoDialog/Body/Later",
]
# The rate prompt's "Later" (it asks after every few finished scenes).
RATE_LATER = "DialogCanvas/RateDialog/Panel/Later"
# The map's location buttons, N = 1 .. 13, in the row that scrolls sideways.
MAP_ROW = "Canvas/SelectLevelScrollView"
# The drawn ads of the game's own network: the panel's canvas (its dump
# entry "adPanel" tells what is open), the interstitial's close button and
# the video's skip button.
AD_CANVAS = "AdCanvas"
AD_CLOSE = "AdCanvas/Ad/Interstitial/Promo/Close"
AD_SKIP = "AdCanvas/Ad/Video/Panel/Skip"


def map_button(n):
    return f"{MAP_ROW}/Content/Level{n}Button"


class GameEnded(RuntimeError):
    """The game closed its output (it quit or died)."""


class DeadlinePassed(RuntimeError):
    """The caller's deadline came while the game was still working."""


class NotOnScreen(RuntimeError):
    """The last dump has no active object at the path asked for."""



# The preference store's file in a data folder: a SQLite table of keys and
# values, marked with the game's application id and schema version (a file
# without them is set aside as corrupt).
PREFS_APPLICATION_ID = 0x48415046
PREFS_SCHEMA_VERSION = 1


def seed_prefs(data_dir, values):
    """Writes a preference store holding `values` (key -> int, float or str)
    into `data_dir`, for a game started there without --fresh."""
    import sqlite3
    db = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite"))
    try:
        db.executescript("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
                         f"PRAGMA application_id={PREFS_APPLICATION_ID};"
                         f"PRAGMA user_version={PREFS_SCHEMA_VERSION};")
        db.executemany("INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?)", list(values.items()))
        db.commit()
    finally:
        db.close()

class Game:
    def __init__(self, exe, args, stderr=subprocess.DEVNULL):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        cmd = [exe, "--headless", "--script", "-"] + list(args)
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr, env=env)
        self.last = {}
        # time.monotonic() after which reading raises DeadlinePassed; None: wait for ever.
        self.deadline = None
        self._buffer = b""

    def send(self, line):
        try:
            self.proc.stdin.write(line.encode() + b"\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, ValueError) as e:
            raise GameEnded("the game stopped reading") from e

    def _read_line(self):
        fd = self.proc.stdout.fileno()
        while b"\n" not in self._buffer:
            timeout = None
            if self.deadline is not None:
                timeout = self.deadline - time.monotonic()
                if timeout <= 0:
                    raise DeadlinePassed()
            ready, _, _ = select.select([fd], [], [], timeout)
            if not ready:
                continue
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                raise GameEnded("the game stopped")
            self._buffer += chunk
        line, _, self._buffer = self._buffer.partition(b"\n")
        return line.decode()

    def dump(self):
        self.send("dump -")
        while True:
            line = self._read_line()
            if line.startswith("{"):
                self.last = json.loads(line)
                return self.last

    def find(self, path, nth=0):
        """The nth object at `path` in the last dump (like items share a name), or None."""
        for o in self.last.get("objects", []):
            if o["path"] == path:
                if nth == 0:
                    return o
                nth -= 1
        return None

    def active(self, path):
        o = self.find(path)
        return bool(o and o["active"])

    def centre(self, path, nth=0):
        o = self.find(path, nth)
        if not o or not o["active"]:
            raise NotOnScreen(f"no active '{path}' in {self.last.get('scene')}")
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

    def bring_into_view(self, path, tries=12):
        """Drags the map's row of locations until the object at `path` lies
        wholly on the screen; False when it does not come."""
        for _ in range(tries):
            d = self.dump()
            o, row = self.find(path), self.find(MAP_ROW)
            if not o or not row:
                return False
            x, _, w, _ = o["rect"]
            width = d["screen"]["width"]
            if x >= 0 and x + w <= width:
                return True
            rx, ry, rw, rh = row["rect"]
            y = ry + rh / 2
            shift = max(-width * 0.4, min(width * 0.4, width / 2 - (x + w / 2)))
            # A slow drag, then time for the row to come to rest.
            self.send(f"drag {width / 2} {y} {width / 2 + shift} {y} 1")
            self.send("wait 1.5")
        return False

    def leave_launch_promo(self):
        """Continues past the launch scene's "more games" panel when the last
        dump shows it; whether it did."""
        if not self.active(LAUNCH_PROMO_CONTINUE):
            return False
        x, y = self.centre(LAUNCH_PROMO_CONTINUE)
        self.send(f"tap {x} {y}")
        self.send("wait 0.25")
        return True

    def close_promotion(self):
        """Closes the promotion dialog the last dump shows ("No, thanks" or
        "Later"), as a player would; whether one was up."""
        for path in PROMOTION_CLOSE:
            if self.active(path):
                x, y = self.centre(path)
                self.send(f"tap {x} {y}")
                self.send("wait 0.7")
                self.dump()
                return True
        return False

    def pass_rate_prompt(self):
        """Answers the rate prompt the last dump shows with "Later", as a
        player who would rather play on; whether it was up."""
        if not self.active(RATE_LATER):
            return False
        x, y = self.centre(RATE_LATER)
        self.send(f"tap {x} {y}")
        self.send("wait 0.7")
        self.dump()
        return True

    def leave_score_dialog(self, button="Next"):
        """Leaves the score dialog by its `button` ("Next", "Map", "Replay")
        as a player would: answers the rate prompt "Later" when it asks,
        closes a one-time bonus dialog that stands in the way and taps again,
        then passes the interstitial that may follow. Which ad was shown (see
        pass_ad); last is the dump after it."""
        self.dump()
        self.pass_rate_prompt()
        path = f"HUD/ScoreDialog/Panel/{button}"
        self.tap(path)
        if self.close_promotion():
            self.tap(path)
        return self.pass_ad()

    def pass_story(self, scene, max_seconds=120.0, step=0.25):
        """Taps through the story screen (the middle of the screen, whenever it
        takes taps) until `scene` is active."""
        t = 0.0
        while t <= max_seconds:
            d = self.dump()
            if d["scene"]["name"] == scene:
                return
            if self.leave_launch_promo() or self.close_promotion():
                continue
            panel = self.find(STORY_PANEL)
            story = panel.get("story", {}) if panel else {}
            if story.get("skippable") and not story.get("loading"):
                self.send(f"tap {d['screen']['width'] // 2} {d['screen']['height'] // 2}")
            self.send(f"wait {step}")
            t += step
        raise RuntimeError(f"the story did not lead to {scene}; on {self.last['scene']['name']}")

    def pass_ad(self, watch=True, max_seconds=40.0, step=0.5):
        """Passes the ad of the game's own network on screen the way a player
        does, by tapping its drawn panel: an interstitial's close button once
        it is out; a video watched to its end, or its skip button when
        `watch` is false. What was on screen: None, "interstitial" or
        "rewardedVideo"; last is the dump after it."""
        shown = None
        self.send("wait 0.2")
        t = 0.0
        while t <= max_seconds:
            self.dump()
            canvas = self.find(AD_CANVAS)
            ad = canvas.get("adPanel") if canvas else None
            if not ad:
                # The panel is down; the move goes on once the ads manager
                # has heard the ad end (a moment later, from the network).
                manager = self.find("AppController")
                if not (manager and "openAd" in manager):
                    return shown
                self.send(f"wait {step}")
                t += step
                continue
            shown = ad["kind"]
            if shown == "interstitial" and ad.get("closable"):
                x, y = self.centre(AD_CLOSE)
                self.send(f"tap {x} {y}")
            elif shown == "rewardedVideo" and not watch:
                x, y = self.centre(AD_SKIP)
                self.send(f"tap {x} {y}")
            self.send(f"wait {step}")
            t += step
        raise RuntimeError(f"the {shown} ad stayed on screen for {max_seconds} s")

    def kill(self, sig):
        """Sends `sig` and waits; returns the wait status as Popen reports it."""
        self.proc.send_signal(sig)
        code = self.proc.wait()
        self._close_pipes()
        return code

    def finish(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (GameEnded, BrokenPipeError):
            pass
        code = self.proc.wait()
        self._close_pipes()
        return code

    def _close_pipes(self):
        for pipe in (self.proc.stdin, self.proc.stdout):
            try:
                pipe.close()
            except (BrokenPipeError, OSError):
                pass


def waited_items(d):
    """The items of the current task as (path, nth): active, interactable
    items of the picture; like items share a name."""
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


PANORAMA = "LevelCanvas/Scroll View/Viewport/LevelPanel"


def panorama(d):
    """The panorama view's entry of a dump (scrollX, period, sizeBG, ...), or
    None when the scene is no panorama."""
    o = next((o for o in d["objects"] if o["path"] == PANORAMA), None)
    return o if o and "period" in o else None


def drag_into_view(game, item, nth):
    """Drags the picture until the nth object at `item` stands in the middle
    of the screen, above the button panel, when it is far from there. Each
    drag stays on the screen; in a panorama the object may come round the
    seam on the way, so its place is read again after every drag."""
    w, h = game.last["screen"]["width"], game.last["screen"]["height"]
    tx, ty = w / 2, h * 0.4
    for _ in range(6):
        x, y, rw, rh = game.find(item, nth)["rect"]
        cx, cy = x + rw / 2, y + rh / 2
        if abs(cx - tx) <= w * 0.3 and abs(cy - ty) <= h * 0.25:
            return
        dx = max(-0.8 * w, min(0.8 * w, tx - cx))
        dy = max(-0.8 * h, min(0.8 * h, ty - cy))
        game.send(f"drag {tx - dx / 2} {ty - dy / 2} {tx + dx / 2} {ty + dy / 2} 1")
        game.send("wait 1.5")
        game.dump()


def play_find_scene(game, zoom=None, zoom_every=2):
    """Finds every item of the play and waits for the score dialog; returns
    (found, to find). `zoom(game)`, when given, runs every few finds."""
    d = game.dump()
    to_find = items_left(d)
    found = 0
    for _ in range(2 * max(to_find, 0)):
        if found >= to_find:
            break
        if zoom and found % zoom_every == 0:
            zoom(game)
            d = game.dump()
        waited = waited_items(d)
        if not waited:
            break
        item, nth = waited[0]
        drag_into_view(game, item, nth)
        game.send("tap {} {}".format(*game.centre(item, nth)))
        game.send("wait 1.5")
        d = game.dump()
        if items_left(d) == to_find - found - 1:
            found += 1
    game.send("wait 4")  # the score dialog opens after the last find
    game.dump()
    return found, to_find


DIFFERENCES_RIGHT = "LevelCanvas/LevelCanvasRight/Scroll View/Viewport/LevelPanel/Differences"


def differences_left(d):
    """What the difference controller counts still to find; -1 without one."""
    o = next((o for o in d["objects"] if o["path"] == "GameController"), None)
    return o.get("differencesLeft", -1) if o else -1


def waited_differences(d):
    """The right picture's differences still to find: active and tappable."""
    prefix = DIFFERENCES_RIGHT + "/"
    return [o["path"] for o in d["objects"]
            if o["path"].startswith(prefix) and "/" not in o["path"][len(prefix):]
            and o["active"] and o.get("interactable", False)]


def play_difference_scene(game):
    """Finds every difference of the play in the right picture (dragging it
    until the difference stands in the middle of its half, the left one
    following) and waits for the score dialog; returns (found, to find)."""
    d = game.dump()
    w, h = d["screen"]["width"], d["screen"]["height"]
    to_find = differences_left(d)
    found = 0
    for _ in range(2 * max(to_find, 0)):
        if found >= to_find:
            break
        waited = waited_differences(d)
        if not waited:
            break
        x, y, rw, rh = game.find(waited[0])["rect"]
        cx, cy = x + rw / 2, y + rh / 2
        tx, ty = w * 0.75, h * 0.5
        if abs(cx - tx) > w * 0.15 or abs(cy - ty) > h * 0.25:
            game.send(f"drag {tx} {ty} {2 * tx - cx} {2 * ty - cy} 1")
            game.send("wait 1.5")
            game.dump()
        game.send("tap {} {}".format(*game.centre(waited[0])))
        game.send("wait 0.5")
        d = game.dump()
        if differences_left(d) == to_find - found - 1:
            found += 1
    game.send("wait 1")
    game.dump()
    return found, to_find


def pair_state(d):
    """The find-pair controller's entry (points, multiplier, barFill,
    remembered, pairsComplete), or None outside a pair scene."""
    o = next((o for o in d["objects"] if o["path"] == "GameController"), None)
    return o if o and "points" in o else None


def play_pair_scene(game):
    """Finds every pair of the play (two available items showing one
    picture, each brought into view and tapped) and waits for the score
    dialog; returns the pairs found."""
    d = game.dump()
    found = 0
    for _ in range(40):
        state = pair_state(d)
        if not state or state["pairsComplete"]:
            break
        by_picture = {}
        for path, nth in waited_items(d):
            by_picture.setdefault(game.find(path, nth).get("picture"), []).append((path, nth))
        twins = next((v[:2] for v in by_picture.values() if len(v) >= 2), None)
        if not twins:
            break
        before = state["points"]
        for item, nth in twins:
            drag_into_view(game, item, nth)
            game.send("tap {} {}".format(*game.centre(item, nth)))
            game.send("wait 0.3")
            game.dump()
        game.send("wait 1.5")
        d = game.dump()
        if pair_state(d)["points"] > before:
            found += 1
    game.send("wait 4")  # the score dialog opens after the last pair
    game.dump()
    return found


def carry_to_target(game, seconds=0.6):
    """Drags the carried item the target waits for from its slot onto the
    target, once carrying has started; True when the target is served."""
    d = game.dump()
    target = next((o for o in d["objects"] if "waitID" in o and "served" in o), None)
    if target is None or target["served"]:
        return bool(target and target["served"])
    item = next((o for o in d["objects"]
                 if o.get("repoID") == target["waitID"] and o.get("draggable")), None)
    if item is None:
        return False
    x, y, w, h = item["rect"]
    tx, ty, tw, th = target["rect"]
    game.send(f"drag {x + w / 2} {y + h / 2} {tx + tw / 2} {ty + th / 2} {seconds}")
    game.send("wait 0.5")
    after = next((o for o in game.dump()["objects"] if o["path"] == target["path"]), {})
    return bool(after.get("served"))


def press_hint(game, settle=1.2):
    """Presses the hint button and lets the picture scroll; returns (the
    lasso's object, the waited item it circles as (path, nth), the
    countdown's text). Raises when no lasso lies around an available item."""
    game.tap(HINT, settle=settle)
    d = game.last
    lasso = game.find(LASSO)
    if not lasso or not lasso["active"]:
        raise RuntimeError("the hint drew no HintLasso")
    lx, ly, lw, lh = lasso["rect"]
    for path, nth in waited_items(d):
        x, y, w, h = game.find(path, nth)["rect"]
        if abs((x + w / 2) - (lx + lw / 2)) < 2 and abs((y + h / 2) - (ly + lh / 2)) < 2:
            timer = game.find(HINT_TIMER)
            return lasso, (path, nth), timer.get("text") if timer and timer["active"] else None
    raise RuntimeError("the HintLasso circles no available item")


PUZZLE_TILES = "LevelCanvas/BoardArea/Board/Items/"


def turned_tiles(game, step):
    """(path, turns still needed) of every puzzle tile the last dump shows turned."""
    out = []
    for o in game.last.get("objects", []):
        path = o["path"]
        if not path.startswith(PUZZLE_TILES) or "/" in path[len(PUZZLE_TILES):]:
            continue
        turns = round((360 - o.get("rotation", 0)) / step) % round(360 / step)
        if turns:
            out.append((path, turns))
    return out


def play_puzzle_scene(game, rounds=8):
    """Turns every tile of a puzzle board upright from the dump alone: taps
    each turned tile once a round (their turns run side by side) and waits
    for the score dialog; returns the taps made."""
    game.dump()
    step = (game.find("GameController") or {}).get("step", 90)
    taps = 0
    for _ in range(rounds):
        turned = turned_tiles(game, step)
        if not turned:
            break
        for path, _ in turned:
            game.send("tap {} {}".format(*game.centre(path)))
            taps += 1
        game.send("wait 1")
        game.dump()
    game.send("wait 2.5")  # the score dialog opens two seconds after the last tile
    game.dump()
    return taps


def play_place_scene(game, rounds=12):
    """Plays a placement scene from the dump alone: drags each active key
    that is not yet used up to the key place that needs it, and each active
    ingredient to the pot (an ingredient a lock hides turns active when the
    lock opens), one drag at a time, then waits for the score dialog;
    returns the drags made."""
    drags = 0
    for _ in range(rounds):
        d = game.dump()
        pot = next((o for o in d["objects"] if "needed" in o), None)
        if not pot or pot.get("won"):
            break
        locks = [o for o in d["objects"] if "needs" in o]
        moved = False
        for o in d["objects"]:
            if "ingredient" not in o or not o["active"] or o["settled"] or o["flying"]:
                continue
            name = o["path"].rsplit("/", 1)[-1]
            target = pot if o["ingredient"] else next(
                (lock for lock in locks if lock["needs"] == name and not lock["open"]), None)
            if not target:
                continue
            fx, fy = game.centre(o["path"])
            tx, ty = game.centre(target["path"])
            game.send(f"drag {fx} {fy} {tx} {ty} 0.6")
            game.send("wait 0.8")
            drags += 1
            moved = True
            break
        if not moved:
            break
    game.send("wait 3.5")  # the score dialog opens three seconds after the last ingredient
    game.dump()
    return drags


# The first visit's tips of the first location: the zoom tip's card and the
# hint tutorial's tabs, each pointing at the button it asks the player to use.
ZOOM_TIP = "HUD/ZoomInfoPanel"
TIPS = "HUD/HintInfoPanel"
TIP_TABS = {
    "PhotoHintPanel": "HUD/GuiPanel/Preview",
    "HintPanel": HINT,
    "WikiInfoPanel": "HUD/GuiPanel/MenuButton",
}
MENU_WIKI = "HUD/ScrollMenuHolder/ScrollMenu/Frame/Wiki"
WIKI_CLOSE = "DialogCanvas/Wiki/Panel/Close"
PREVIEW_OVERLAY = "HUD/photoHintBG"


def pass_first_play_tips(game, max_seconds=60.0, step=0.25):
    """Goes through the first-play tips as a new player does: turns and
    closes the zoom tip, then uses what each tab of the hint tutorial points
    at (the preview, closing it again; the hint; the menu's article, closing
    it again) until no tip is left. Returns the tips seen in order ("zoom"
    and the tabs' names); none on a later visit. Raises when a tip is still
    up after max_seconds."""
    seen = []
    used = set()
    t = 0.0
    while t <= max_seconds:
        d = game.dump()
        zoom = game.active(ZOOM_TIP)
        if zoom and "zoom" not in seen:
            seen.append("zoom")
        for page in ("Next", "Close"):
            button = game.find(f"{ZOOM_TIP}/Card/{page}")
            if zoom and button and button["active"] and button.get("interactable") and page not in used:
                used.add(page)
                game.tap(f"{ZOOM_TIP}/Card/{page}", settle=step)
        tabs = [name for name in TIP_TABS if game.active(f"{TIPS}/{name}")]
        for name in tabs:
            if name in used:
                continue
            used.add(name)
            seen.append(name)
            game.tap(TIP_TABS[name], settle=1.0)
            if name == "PhotoHintPanel" and game.active(PREVIEW_OVERLAY):
                game.tap(PREVIEW_OVERLAY, settle=step)
            if name == "WikiInfoPanel":
                game.tap(MENU_WIKI, settle=1.0)
                game.tap(WIKI_CLOSE, settle=1.0)
        done = d["prefs"].get("HintInfoPanelShown", 0) >= 2 or not game.active(TIPS)
        if not zoom and not tabs and done:
            return seen
        game.send(f"wait {step}")
        t += step
    raise RuntimeError(f"the first-play tips are still up after {max_seconds} s; seen {seen}")
