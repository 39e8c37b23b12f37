#!/usr/bin/env bash
# The holdings files that the Windows zip must write (scripts/windows/zip-check.sh)
# are the Linux build's: kabuledger-cli import, then calc, of each export in code page
# 932 gives the bytes kept beside it in tests/windows/fixtures.
#   linux_bytes_test.sh KABULEDGER_CLI
set -u
cli=$1
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # what, expected file, actual file
    if cmp -s "$2" "$3"; then
        passed=$((passed + 1))
    else
        echo "FAIL: $1 differs from $(basename "$2")"
        failed=$((failed + 1))
    fi
}
for pair in "$fixtures/架空証券の保有株.csv:架空証券の保有株" \
            "$fixtures/../../cli/fixtures/export_cp932.csv:export_cp932"; do
    export_file=${pair%%:*}
    stem=${pair##*:}
    table="$work/$stem.csv"
    "$cli" import --file "$table" "$export_file" >/dev/null || { echo "FAIL: import $stem"; failed=$((failed + 1)); continue; }
    [[ -f $fixtures/$stem.imported.csv ]] && check "import of $stem" "$fixtures/$stem.imported.csv" "$table"
    "$cli" calc --file "$table" >/dev/null || { echo "FAIL: calc $stem"; failed=$((failed + 1)); continue; }
    check "calc of $stem" "$fixtures/$stem.calculated.csv" "$table"
done
echo "$passed passed, $failed failed"
((failed == 0))
