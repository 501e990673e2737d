#!/usr/bin/env python3
"""The monkey over every scene of the scene list, a few processes at once.

One headless run per build index (0, the launch scene, is the run from the
start of the game on), each `monkey EVENTS` from `--scene N` with its own
data folder, on the phone profile at 20 frames a second. Prints per run the
exit code, the wall time, the monkey's summary line, and whether a sanitizer
reported or the run was stopped as hung; then the totals.

    bench/monkey_all.py [--build build/asan] [--events 6250] [--jobs 5] [--seed 1] [--only N...]
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer")


def run(exe, scene, events, seed, timeout, log_dir):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    with tempfile.TemporaryDirectory() as data:
        cmd = [exe, "--headless", "--fresh", "--device", "phone", "--fps", "20", "--seed", str(seed),
               "--scene", str(scene), "--data-dir", data, "--script", "-"]
        start = time.monotonic()
        log_path = os.path.join(log_dir, f"scene-{scene}.log")
        with open(log_path, "w") as log:
            proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT, env=env,
                                    text=True)
            proc.stdin.write(f"monkey {events}\n")
            proc.stdin.close()
            try:
                code = proc.wait(timeout=timeout)
                hung = False
            except subprocess.TimeoutExpired:
                proc.kill()
                code = proc.wait()
                hung = True
        wall = time.monotonic() - start
    with open(log_path, errors="replace") as f:
        text = f.read()
    summary = next((l for l in text.splitlines() if "] monkey: " in l), "(no summary)")
    return {"scene": scene, "code": code, "wall": wall, "hung": hung, "summary": summary,
            "sanitizer": bool(SANITIZER.search(text)), "log": log_path, "command": " ".join(cmd)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/asan")
    parser.add_argument("--events", type=int, default=6250, help="events per scene")
    parser.add_argument("--scenes", type=int, default=16, help="build indices 0..N-1")
    parser.add_argument("--only", type=int, nargs="+", help="these build indices instead")
    parser.add_argument("--jobs", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=3600, help="seconds before a run counts as hung")
    parser.add_argument("--logs", default=None, help="folder for the runs' output (default: a new temp folder)")
    args = parser.parse_args()
    exe = os.path.join(args.build, "hidden-atlas")
    if not os.path.exists(exe):
        sys.exit(f"{exe} is missing: build it first")
    log_dir = args.logs or tempfile.mkdtemp(prefix="monkey-")
    os.makedirs(log_dir, exist_ok=True)
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(run, exe, s, args.events, args.seed, args.timeout, log_dir)
                   for s in (args.only or range(args.scenes))]
        results = []
        for f in concurrent.futures.as_completed(futures):
            r = f.result()
            results.append(r)
            print(f"scene {r['scene']:2}: exit {r['code']}, {r['wall']:.0f} s"
                  f"{', HUNG' if r['hung'] else ''}{', SANITIZER REPORT' if r['sanitizer'] else ''}: "
                  f"{r['summary']}", flush=True)
    wall = time.monotonic() - start
    crashes = sum(1 for r in results if r["code"] != 0 and not r["hung"])
    reports = sum(1 for r in results if r["sanitizer"])
    hangs = sum(1 for r in results if r["hung"])
    events = sum(int(m.group(1)) for r in results
                 for m in [re.search(r"(\d+) events", r["summary"])] if m)
    print(f"{events} events over {len(results)} scenes in {wall:.0f} s: {crashes} failed runs, "
          f"{reports} sanitizer reports, {hangs} hangs; logs in {log_dir}")
    print("each run:", results[0]["command"].replace("--scene 0", "--scene N") if results else "")
    sys.exit(1 if crashes or reports or hangs else 0)


if __name__ == "__main__":
    main()
