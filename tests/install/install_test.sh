#!/usr/bin/env bash
# install_test.sh BUILD_DIR DESKTOP_FILE_VALIDATE
# Installs the build into a temporary prefix and uses it as a desktop user would.
set -euo pipefail
build=$(cd "$1" && pwd)
validate=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"

programs=(workstation wavelab phonbase drumkit scorepad speakdemo dictedit dictaphone)
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
  [ -s "$prefix/share/man/man1/$p.1" ] || fail "man page $p.1 is not installed"
  head -1 "$prefix/share/man/man1/$p.1" | grep -q '^\.TH' || fail "$p.1 is not a man page"
  [ -s "$prefix/share/icons/hicolor/128x128/apps/$p.png" ] || fail "icon $p.png is not installed"
  entry=$prefix/share/applications/$p.desktop
  [ -s "$entry" ] || fail "desktop entry $p.desktop is not installed"
  out=$("$validate" "$entry" 2>&1) || fail "$p.desktop does not validate: $out"
  [ -z "$out" ] || fail "$p.desktop: $out"
  grep -qx "Exec=$prefix/bin/$p --desktop" "$entry" || fail "$p.desktop does not start $prefix/bin/$p --desktop"
done
[ -x "$prefix/bin/fileconv" ] || fail "the tool fileconv is not installed"
for f in $(ls "$build/data"); do
  cmp -s "$build/data/$f" "$prefix/share/workstation/$f" || fail "share/workstation/$f is not the build's"
done
[ -s "$prefix/share/doc/workstation/manual/overview.md" ] || fail "the manual is not installed"

# Started as its desktop entry starts it, far from the build: the launcher makes the work
# folder, seeds it, says where it is, and lists every program as startable.
export HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg
mkdir -p "$HOME"
work=$XDG_DATA_HOME/workstation/work
cd /
"$prefix/bin/workstation" --desktop --headless --keys "shot:menu.txt" 2> "$tmp/stderr" || fail "the launcher did not start"
grep -qx "launcher: working in $work" "$tmp/stderr" || fail "the launcher did not say where it works: $(cat "$tmp/stderr")"
for f in $(ls "$build/data"); do [ -f "$work/$f" ] || fail "the work folder was not seeded with $f"; done
for p in wavelab phonbase drumkit scorepad speakdemo dictedit dictaphone; do
  grep -q "$p" "$work/menu.txt" || fail "the launcher does not list $p"
done
grep -q "недоступна" "$work/menu.txt" && fail "the installed launcher lists a program as not available"

# A file of the user's is never overwritten by the seeding.
echo "mine" > "$work/PARAM.TAB"
"$prefix/bin/wavelab" --desktop --headless --keys "Esc" 2> /dev/null || fail "wavelab --desktop failed"
[ "$(cat "$work/PARAM.TAB")" = mine ] || fail "seeding overwrote the user's PARAM.TAB"
cp "$build/data/PARAM.TAB" "$work/PARAM.TAB"

# Every program finds its start-up data there.
declare -A keys=(
  [wavelab]="shot:s.txt Esc"
  [phonbase]="shot:s.txt Esc"
  [drumkit]="wait:4100 shot:s.txt Alt+Q"
  [scorepad]="F7 'demo.not' Enter wait:300 shot:s.txt x"
  [speakdemo]="wait:3000 shot:s.txt"
  [dictedit]="F3 'demovoc' Enter wait:200 shot:s.txt Esc Enter"
  [dictaphone]="shot:s.txt Esc"
)
for p in "${!keys[@]}"; do
  rm -f "$work/s.txt"
  code=0
  "$prefix/bin/$p" --desktop --headless --max-seconds 20 --keys "${keys[$p]}" 2> "$tmp/stderr" || code=$?
  [ "$code" = 0 ] || [ "$code" = 124 ] || fail "$p ended with $code: $(cat "$tmp/stderr")"
  [ -s "$work/s.txt" ] || fail "$p took no shot in the work folder"
  grep -q "Файл не открыт\|не загружен\|не найден" "$work/s.txt" && fail "$p did not find its data: $(cat "$work/s.txt")"
done
# Without a BASREZ.C7 in the work folder the speech driver speaks with the installed one.
rm "$work/BASREZ.C7"
"$prefix/bin/speakdemo" --desktop --headless --max-seconds 4 --keys "wait:3000" 2> "$tmp/stderr" || true
grep -q "BASREZ" "$tmp/stderr" && fail "the speech driver did not find the installed basis: $(cat "$tmp/stderr")"

# The installed tool finds the wave file of the installation too.
mkdir "$tmp/tune" && cd "$tmp/tune"
cp "$build/data/demo.not" .
"$prefix/bin/fileconv" piece-to-wav demo.not demo.wav > /dev/null 2>&1 || fail "fileconv piece-to-wav failed from the installation"
[ -s demo.wav ] || fail "fileconv wrote no sound"

# From a shell a program keeps to the current folder and leaves the desktop's alone.
mkdir "$tmp/here" && cd "$tmp/here"
"$prefix/bin/dictaphone" --headless --keys "shot:here.txt Esc" 2> "$tmp/stderr" || fail "dictaphone from a shell failed"
[ -s "$tmp/here/here.txt" ] || fail "from a shell the program did not work in the current folder"
grep -q "working in" "$tmp/stderr" && fail "from a shell the program moved to another folder"
echo "install test: ok"
