#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, ASan, UBSan)
# and runs them. See fuzz/README.md.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      fuzz each target for that long
#   scripts/fuzz.sh --runs N [TARGET...]     fuzz each target for N inputs
#   scripts/fuzz.sh --check [TARGET...]      the test command's pass: every seed
#                                            and saved regression once, then
#                                            2000 inputs each from seed 1
#
# Options: --jobs J runs J fuzzing processes per target (default 1).
# Without TARGET every target runs, one after the other. The corpus grows in
# build/fuzz/scratch/<target>/corpus, seeded from fuzz/corpus/<target>/;
# a crash, hang or leak found while fuzzing is saved to
# fuzz/regressions/<target>/ with the command that reproduces it.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '5,10p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

mode="" seconds="" runs="" jobs=1 check_runs=2000
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="${2:?}"; mode=runs; shift 2 ;;
    --check) mode=check; shift ;;
    --jobs) jobs="${2:?}"; shift 2 ;;
    -h|--help) usage ;;
    [0-9]*) seconds="$1"; mode=time; shift ;;
    -*) usage ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ -n "$mode" ] || usage

# The targets, as fuzz/CMakeLists.txt lists them.
all_targets=$(sed -n '/^set(HA_FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt | tr -d '()' | tr -s ' \n' '\n' |
  grep -v -e 'HA_FUZZ_TARGETS' -e '^$' | tr '\n' ' ')
[ ${#targets[@]} -gt 0 ] || read -r -a targets <<< "$(echo $all_targets)"
for t in "${targets[@]}"; do
  case " $(echo $all_targets) " in *" $t "*) ;; *) echo "fuzz.sh: no target '$t' (targets: $(echo $all_targets))" >&2; exit 2 ;; esac
done

# The longest input each target is given. Scene files and scripts stay
# short: known faults, being fixed elsewhere, make long ones slow (100,000
# errors in one scene file) or endless (a script of zero bytes).
max_len() {
  case "$1" in
    image|prefs) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# Flags of single targets. SDL_image leaks for some SVGs (see fuzz/image.cpp),
# and checking every such input for leaks would slow the fuzzer twentyfold;
# the leak check at the end of each run still counts.
target_flags() {
  case "$1" in
    image) echo -detect_leaks=0 ;;
  esac
}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${HA_JOBS:-$(nproc)}"

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for t in "${targets[@]}"; do
  exe="build/fuzz/fuzz/fuzz_$t"
  scratch="build/fuzz/scratch/$t"
  mkdir -p "$scratch/corpus" "$scratch/artifacts" "fuzz/regressions/$t"
  cp -n fuzz/corpus/"$t"/* "$scratch/corpus/" 2>/dev/null || true
  flags=(-max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$scratch/artifacts/"
    $(target_flags "$t"))
  [ -f "fuzz/dict/$t.dict" ] && flags+=(-dict="fuzz/dict/$t.dict")

  if [ "$mode" = check ]; then
    echo "== fuzz $t: seeds and regressions =="
    mapfile -t inputs < <(find "fuzz/corpus/$t" "fuzz/regressions/$t" -type f ! -name '*.md' ! -name '.gitkeep' | sort)
    if [ ${#inputs[@]} -gt 0 ] && ! "$exe" "${inputs[@]}" >"$scratch/check.log" 2>&1; then
      tail -n 40 "$scratch/check.log"; failed+=("$t"); continue
    fi
    # The same inputs on every run, from the committed seeds only: a test
    # pass must not fail on one machine and pass on the next. New finds are
    # the long runs' work.
    echo "== fuzz $t: $check_runs inputs from seed 1 =="
    rm -rf "$scratch/check-corpus" && mkdir -p "$scratch/check-corpus"
    cp fuzz/corpus/"$t"/* "$scratch/check-corpus/" 2>/dev/null || true
    if ! "$exe" "${flags[@]}" -seed=1 -runs="$check_runs" "$scratch/check-corpus" >"$scratch/check.log" 2>&1; then
      tail -n 40 "$scratch/check.log"
      echo "fuzz $t found a fault; the input is in $scratch/artifacts/ (reproduce: $exe FILE)"
      failed+=("$t")
    fi
    continue
  fi

  echo "== fuzz $t =="
  limit=(-max_total_time="${seconds:-0}")
  [ "$mode" = runs ] && limit=(-runs="$runs")
  [ "$jobs" -gt 1 ] && flags+=(-jobs="$jobs" -workers="$jobs")
  status=0
  "$exe" "${flags[@]}" -print_final_stats=1 "${limit[@]}" "$scratch/corpus" 2>&1 | tee "$scratch/fuzz.log" |
    grep -E '^#[0-9]+ +(INITED|DONE)|^stat::|ERROR|SUMMARY|Done [0-9]+ runs' || true
  status=${PIPESTATUS[0]}
  for a in "$scratch"/artifacts/*; do
    [ -e "$a" ] || continue
    dest="fuzz/regressions/$t/$(basename "$a")"
    mv "$a" "$dest"
    echo "fuzz $t: saved $dest; reproduce: $exe $dest"
    status=1
  done
  [ "$status" -eq 0 ] || failed+=("$t")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults in: ${failed[*]}"
  exit 1
fi
echo "fuzz: no faults."
