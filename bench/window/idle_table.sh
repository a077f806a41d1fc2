#!/usr/bin/env bash
# bench/window/idle_table.sh NEW_BIN [BASE_BIN] [--seconds S] [--runs N] [--drivers "dummy disk"]
#
# CPU of each program in the window while it waits for the user, in every waiting state the
# table below reaches with a key script (the script is spent by then: the program waits on its
# own). Each state is measured N times (5) for S seconds (6) after a settling time, under each
# of SDL's sound drivers given: dummy (no pacing of its own) and disk (paced by its delay, a
# buffer's length per buffer). With BASE_BIN (the bin/ folder of another build) each figure is
# measured beside its baseline, the two programs running at the same time.
#
# Prints one Markdown table per driver: program, state, median % of one core (the runs' range).
# Goal: below 1 % everywhere. Needs a display; without DISPLAY an Xvfb of its own is started.
set -euo pipefail

new=$(realpath "$1"); shift
base=""
if [ $# -gt 0 ] && [[ "$1" != --* ]]; then base=$(realpath "$1"); shift; fi
seconds=6 runs=5 drivers="dummy disk"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --drivers) drivers=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

# program | state | key script | seconds to settle | seconds to measure (optional: else --seconds)
states=(
  "launcher|menu, key wait||2"
  "wavelab|main menu, key wait||2"
  "phonbase|main menu, key wait||2"
  "phonbase|capture prompt (F6), a keyboard poll loop|Enter F6|3"
  "drumkit|title picture, a 4 s delay||1|2.5"
  "drumkit|main screen, key wait||6"
  "scorepad|editor, the spinner between key polls||2"
  "scorepad|file prompt (F7), line input|F7|2"
  "speakdemo|exit prompt, key wait|Esc|12"
  "dictedit|editor, key wait||2"
  "dictaphone|main screen, key wait||2"
)

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi

# Run time of every thread of a process, in nanoseconds.
cpu_ns() {
  local sum=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ < "$t" 2>/dev/null || continue
    sum=$((sum + run))
  done
  echo "$sum"
}

# One measurement: starts the program in a work folder of its own (a copy of its build's data),
# waits SETTLE seconds, measures for SECONDS; writes the % of one core to OUT.
measure() {  # program-binary keys settle seconds driver out
  local exe=$1 keys=$2 settle=$3 seconds=$4 driver=$5 out=$6
  local dir
  dir="$work/$(basename "$out").d"
  mkdir -p "$dir"
  cp "$(dirname "$(dirname "$exe")")/data/"* "$dir/" 2>/dev/null || true
  (
    cd "$dir"
    args=()
    [ -n "$keys" ] && args=(--keys "$keys")
    SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE="$dir/out.raw" SDL_DISKAUDIOFILEIN="$dir/no-input.raw" \
      exec "$exe" "${args[@]}" >/dev/null 2>&1
  ) &
  local pid=$!
  sleep "$settle"
  local a b
  a=$(cpu_ns "$pid")
  sleep "$seconds"
  b=$(cpu_ns "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
  awk -v a="$a" -v b="$b" -v s="$seconds" 'BEGIN { printf "%.2f\n", (b - a) / 1e9 / s * 100 }' > "$out"
}

# The median and range of the numbers in a file, one a line.
summary() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                           printf "%.2f %% (%.2f-%.2f)", m, v[1], v[NR] }'
}

for driver in $drivers; do
  echo
  echo "SDL_AUDIODRIVER=$driver, $runs runs of ${seconds} s each, median (range):"
  echo
  if [ -n "$base" ]; then
    echo "| program | waiting in | before | after |"
    echo "|---|---|---|---|"
  else
    echo "| program | waiting in | CPU |"
    echo "|---|---|---|"
  fi
  # The states one after the other (programs drawing at once would share the display server),
  # each with its baseline beside it.
  i=0
  for s in "${states[@]}"; do
    IFS='|' read -r program state keys settle span <<< "$s"
    for r in $(seq 1 "$runs"); do
      pair=()
      measure "$new/$program" "$keys" "$settle" "${span:-$seconds}" "$driver" "$work/new.$i.$r" &
      pair+=($!)
      if [ -n "$base" ]; then
        measure "$base/$program" "$keys" "$settle" "${span:-$seconds}" "$driver" "$work/base.$i.$r" &
        pair+=($!)
      fi
      wait "${pair[@]}"
    done
    i=$((i + 1))
  done
  i=0
  for s in "${states[@]}"; do
    IFS='|' read -r program state keys settle span <<< "$s"
    cat "$work/new.$i".* > "$work/new.$i"
    if [ -n "$base" ]; then
      cat "$work/base.$i".* > "$work/base.$i"
      echo "| $program | $state | $(summary "$work/base.$i") | $(summary "$work/new.$i") |"
    else
      echo "| $program | $state | $(summary "$work/new.$i") |"
    fi
    i=$((i + 1))
  done
done
