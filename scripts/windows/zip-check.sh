#!/usr/bin/env bash
# Checks the zip as a user meets it (scripts/windows.sh):
#   zip-check.sh ZIP BUILD_FOLDER
# Unzipped into an empty folder whose path is Japanese, under Wine with no other DLL on
# its path than the zip's own:
#   - kabuledger-cli.exe --help names the two files beside the executable;
#   - import of the broker's export in code page 932, then calc, writes the Linux build's
#     Kabuledger.csv byte for byte (tests/windows/fixtures), also from an export whose
#     name is Japanese;
#   - Kabuledger.exe, started as a user starts it, calculates with F9, saves with Ctrl+S
#     what the command line saves, and closes with Alt+F4, writing its Kabuledger.ini.
# KABULEDGER_SCREENSHOT=FILE.png keeps a picture of the calculated window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
zip=$1
build=$2
fixtures="$root/tests/windows/fixtures"

source "$here/wine-env.sh"
wine_session_start "$build/wine"
trap wine_session_stop EXIT

check_root="$build/zip-check"
rm -rf "$check_root"
folder="$check_root/展開 先"
mkdir -p "$folder" "$check_root/取り込み"
unzip -q "$zip" -d "$folder"
app=$(echo "$folder"/kabuledger-*-win64)
cp "$root/tests/cli/fixtures/export_cp932.csv" "$check_root/取り込み/export.csv"
cp "$fixtures/架空証券の保有株.csv" "$check_root/取り込み/"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
expect_same() {  # what, expected file, actual file
    if cmp -s "$2" "$3"; then pass; else fail "$1: $3 differs from $(basename "$2")"; fi
}
windows_path() { winepath -w "$1" 2>/dev/null; }
cli() {
    (cd "$app" && timeout 60 wine ./kabuledger-cli.exe "$@" </dev/null | tr -d '\r')
}

# Both executables carry the manifest, the icon and the version that Explorer shows.
version=$(sed -n 's/^project(Kabuledger VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
for exe in Kabuledger.exe kabuledger-cli.exe; do
    if python3 "$here/resource-check.py" "$app/$exe" "$version"; then pass; else
        fail "$exe lacks its manifest, icon or version"
    fi
done

help=$(cli --help)
if grep -qF "$(windows_path "$app")\\Kabuledger.csv" <<<"$help"; then pass; else
    fail "--help does not name Kabuledger.csv beside the executable"
fi

# The broker's export in code page 932, then a calculation: the Linux build's bytes.
table="$app/Kabuledger.csv"
cli import "$(windows_path "$check_root/取り込み/export.csv")" >/dev/null || fail "import export.csv"
total=$(cli calc) || fail "calc"
[[ $total == "合計配当金額 = 23,300" ]] && pass || fail "calc printed '$total'"
expect_same "import and calc" "$fixtures/export_cp932.calculated.csv" "$table"

# An export whose name is Japanese, and the window as a user drives it.
rm -f "$table"
cli import "$(windows_path "$check_root/取り込み/架空証券の保有株.csv")" >/dev/null ||
    fail "import of 架空証券の保有株.csv"
expect_same "import of a Japanese name" "$fixtures/架空証券の保有株.imported.csv" "$table"

(cd "$app" && exec timeout 120 wine ./Kabuledger.exe </dev/null >/dev/null 2>&1) &
window_pid=$!
window=""
for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --name '^Kabuledger +Ver' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.5
done
if [[ -z $window ]]; then
    fail "the window did not open"
else
    pass
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers F9
    sleep 1
    if [[ -n ${KABULEDGER_SCREENSHOT:-} ]]; then
        xwd -root -silent | convert xwd:- -crop "$(xdotool getwindowgeometry --shell "$window" |
            awk -F= '/^WIDTH/{w=$2}/^HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}
                     END{printf "%dx%d+%d+%d", w, h, x, y}')" "$KABULEDGER_SCREENSHOT"
    fi
    xdotool key --clearmodifiers ctrl+s
    for _ in $(seq 40); do
        cmp -s "$fixtures/架空証券の保有株.calculated.csv" "$table" && break
        sleep 0.5
    done
    expect_same "F9 and Ctrl+S in the window" "$fixtures/架空証券の保有株.calculated.csv" "$table"
    xdotool key --clearmodifiers alt+F4
fi
if wait "$window_pid"; then pass; else fail "the window did not close by itself (exit $?)"; fi
[[ -f $app/Kabuledger.ini ]] && pass || fail "closing wrote no Kabuledger.ini"
total=$(cli calc) || fail "calc after the window"
[[ $total == "合計配当金額 = 49,150" ]] && pass || fail "calc after the window printed '$total'"
expect_same "calc after the window" "$fixtures/架空証券の保有株.calculated.csv" "$table"

echo "zip check: $passed passed, $failed failed"
((failed == 0))
