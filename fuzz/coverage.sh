#!/usr/bin/env bash
# fuzz/coverage.sh BUILD_DIR: replays every target's corpus (fuzz/corpus/TARGET) with clang's
# source-based coverage and prints, per target, the share of lines of its reader's own files
# (READS in fuzz/CMakeLists.txt) that the corpus reaches, then each file's share.
# BUILD_DIR is a build with -fprofile-instr-generate -fcoverage-mapping (./run fuzz --coverage).
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
profiles="$build/coverage"
rm -rf "$profiles"
mkdir -p "$profiles"
summary="| target | reader's files | lines | reached |\n|---|---|---:|---:|\n"
files_table=""
while read -r target reads; do
  [ -n "$target" ] || continue
  [ -n "$reads" ] || { echo "== $target: no reader files listed (READS), skipped" >&2; continue; }
  binary="$build/bin/fuzz_replay_$target"
  LLVM_PROFILE_FILE="$profiles/$target.profraw" ASAN_OPTIONS=detect_leaks=0 \
    "$binary" "$top/fuzz/corpus/$target" >/dev/null 2>&1 || echo "== $target: the replay failed" >&2
  llvm-profdata-14 merge -sparse "$profiles/$target.profraw" -o "$profiles/$target.profdata"
  sources=()
  for f in $reads; do sources+=("$top/$f"); done
  report=$(llvm-cov-14 report "$binary" -instr-profile="$profiles/$target.profdata" "${sources[@]}")
  # Columns: file, regions, missed, cover, functions, missed, executed, lines, missed, cover, ...
  total=$(awk '$1 == "TOTAL" {print $8, $9}' <<< "$report")
  if [ ${#sources[@]} -eq 1 ]; then
    total=$(awk -v f="$(basename "${sources[0]}")" 'index($1, f) {print $8, $9}' <<< "$report")
  fi
  read -r lines missed <<< "$total"
  share=$(awk -v l="$lines" -v m="$missed" 'BEGIN { printf "%.1f %%", l ? 100 * (l - m) / l : 0 }')
  summary+="| \`$target\` | ${reads// /, } | $lines | $share |\n"
  while read -r file flines fmissed; do
    files_table+="| \`$target\` | $file | $flines | $(awk -v l="$flines" -v m="$fmissed" 'BEGIN { printf "%.1f %%", l ? 100 * (l - m) / l : 0 }') |\n"
  done < <(awk -v top="$top/" '$1 ~ /\.cpp$/ {f = $1; sub(top, "", f); print f, $8, $9}' <<< "$report")
done < "$build/fuzz_readers.txt"
printf "%b\n" "$summary"
printf "| target | file | lines | reached |\n|---|---|---:|---:|\n%b" "$files_table"
