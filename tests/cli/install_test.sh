#!/usr/bin/env bash
# install_test.sh BUILD_DIR: installs the build into a new prefix (with a blank in its
# path, as a home folder may have), checks the layout and the menu entry, then starts
# the command-line program and the window through the entry's Exec line. Last, installs
# it under /usr into a staging folder (DESTDIR), as the package does, where the menu
# entry names the program and the icon as the desktop finds them there.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/my apps/kabuledger"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
entry="$prefix/share/applications/kabuledger.desktop"
for f in "$prefix/bin/Kabuledger" "$prefix/bin/kabuledger-cli" "$entry" \
         "$prefix/share/icons/hicolor/scalable/apps/kabuledger.svg" \
         "$prefix/share/man/man1/kabuledger-cli.1.gz" "$prefix/share/man/man1/Kabuledger.1.gz" \
         "$prefix/share/doc/kabuledger/copyright" "$prefix/share/doc/kabuledger/changelog.gz"; do
    [[ -f "$f" ]] || fail "missing $f"
done
[[ -x "$prefix/bin/Kabuledger" && -x "$prefix/bin/kabuledger-cli" ]] || fail "not executable"
desktop-file-validate "$entry" || fail "menu entry does not validate"

icon=$(sed -n 's/^Icon=//p' "$entry")
[[ "$icon" == "$prefix/share/icons/hicolor/scalable/apps/kabuledger.svg" ]] || fail "Icon=$icon"

# The Exec line's quoting is that of a shell's double quotes, once the value's own
# escaping of backslashes is undone.
exec_value=$(sed -n 's/^Exec=//p' "$entry")
exec_value=${exec_value//\\\\/\\}
eval "command_line=($exec_value)"
[[ "${command_line[0]}" == "$prefix/bin/Kabuledger" ]] || fail "Exec names ${command_line[0]}"

version=$("$prefix/bin/kabuledger-cli" --version)
[[ "$version" == "kabuledger-cli "* ]] || fail "kabuledger-cli --version printed: $version"

# The window runs until it is closed: still running when stopped means it started.
status=0
timeout 5 "${command_line[@]}" || status=$?
[[ $status -eq 124 ]] || fail "the window ended by itself with status $status"

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
staged="$work/stage/usr/share/applications/kabuledger.desktop"
desktop-file-validate "$staged" || fail "the menu entry under /usr does not validate"
grep -qx "Exec=Kabuledger" "$staged" || fail "under /usr: $(grep '^Exec=' "$staged")"
grep -qx "Icon=kabuledger" "$staged" || fail "under /usr: $(grep '^Icon=' "$staged")"
[[ -x "$work/stage/usr/bin/kabuledger-cli" ]] || fail "nothing was staged under /usr"
echo "installed layout, menu entry and both programs are fine"
