#!/usr/bin/env bash
# `cmake --install` lays the game out as the freedesktop conventions have it,
# and the installed game runs from any folder on its own copy of the content,
# also after the install is moved. $1 is the rickshaw binary of a build tree.
set -euo pipefail

build=$(cd "$(dirname "$1")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || {
  cat "$tmp/install.log" >&2
  fail "cmake --install failed"
}
p=$tmp/prefix
for f in bin/rickshaw share/rickshaw/assets/build.json share/rickshaw/assets/scenes/MainMenu.json \
  share/applications/com.kestavel.rickshaw.desktop share/icons/hicolor/256x256/apps/com.kestavel.rickshaw.png; do
  [ -e "$p/$f" ] || fail "$f is not installed"
done
entry=$p/share/applications/com.kestavel.rickshaw.desktop
grep -qx "Exec=$p/bin/rickshaw" "$entry" || fail "the desktop entry does not start the installed game: $(grep Exec= "$entry")"
grep -qx "Icon=com.kestavel.rickshaw" "$entry" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "the desktop entry is not valid"; fi

# Moved elsewhere and started from an unrelated folder, it still finds its content...
mv "$p" "$tmp/moved"
cd /
run() { "$tmp/moved/bin/rickshaw" --headless --offline --scene MainMenu --frames 2 --data-dir "$tmp/data" >"$tmp/run.log" 2>&1; }
run || {
  cat "$tmp/run.log" >&2
  fail "the installed game does not run"
}
grep -q "Loaded scene MainMenu" "$tmp/run.log" || fail "the installed game did not load its menu"
# ...and it is its own copy it reads, not the source tree the build came from.
rm "$tmp/moved/share/rickshaw/assets/scenes/MainMenu.json"
if run; then fail "the installed game still found a scene removed from its own content"; fi
grep -q "$tmp/moved/share/rickshaw/assets/scenes/MainMenu.json" "$tmp/run.log" ||
  fail "the installed game read content from elsewhere: $(cat "$tmp/run.log")"
echo "installed, moved and run from /"
