#!/usr/bin/env bash
# .NET's own BinaryFormatter (mono) and our save file read each other:
# mono reads what `rickshaw save new` writes, and `rickshaw save show` prints
# exactly the tree that mono wrote. $1 is the rickshaw binary.
set -euo pipefail

bin=$1
if ! command -v mcs >/dev/null || ! command -v mono >/dev/null; then
  echo "mcs or mono missing (scripts/setup installs them): skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

save=("$bin" save)

# The assembly name must match the one our files name for the classes.
mcs -out:"$tmp/Assembly-CSharp.exe" "$here/save_file_mono.cs" >"$tmp/mcs.log" 2>&1 || {
  cat "$tmp/mcs.log" >&2
  fail "the C# side does not compile"
}
cs() { mono "$tmp/Assembly-CSharp.exe" "$@"; }

# Ours to .NET.
"${save[@]}" new "$tmp/ours.Data" >/dev/null
cs check-default "$tmp/ours.Data" || fail "BinaryFormatter does not read our default save as the default tree"
cs write-default "$tmp/theirs.Data"
cmp "$tmp/ours.Data" "$tmp/theirs.Data" || fail "our default save differs from BinaryFormatter's bytes"

# .NET to ours, with and without member types in the stream.
cs show-modified >"$tmp/want.json"
for form in modified modified-untyped; do
  cs "write-$form" "$tmp/$form.Data"
  "${save[@]}" show "$tmp/$form.Data" >"$tmp/$form.json" || fail "save show rejects the $form file mono wrote"
  diff -u "$tmp/want.json" "$tmp/$form.json" || fail "save show of mono's $form file differs from the tree it wrote"
done
# Both sides print the same JSON for the same file.
cs show "$tmp/modified.Data" | diff -u - "$tmp/modified.json" || fail "mono and we print mono's file differently"

# Missing and foreign files fail with a message.
for bad in "$tmp/absent.Data" "$here/save_file_mono.cs"; do
  if "${save[@]}" show "$bad" >"$tmp/out" 2>"$tmp/err"; then fail "save show accepted $bad"; fi
  [ -s "$tmp/err" ] || fail "save show gave no reason for $bad"
done

echo "save file interop with mono: ok"
