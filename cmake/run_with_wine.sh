#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine (CTest's emulator for that build):
#   run_with_wine.sh PROGRAM.exe ARGS...
# The Wine prefix, the X display and the folders of the DLLs come from scripts/windows.sh
# (WINEPREFIX, DISPLAY, WINEPATH). A program that has not ended after
# KABULEDGER_WINE_TIMEOUT seconds (default 300) is killed, so that no test hangs. Where
# KABULEDGER_QTEST_REPORT names Qt Test's report file, it is printed afterwards.
set -u
report=${KABULEDGER_QTEST_REPORT:-}
[[ -n $report ]] && rm -f "$report"
timeout -k 5 "${KABULEDGER_WINE_TIMEOUT:-300}" wine "$@"
status=$?
if [[ -n $report && -f $report ]]; then
    tr -d '\r' <"$report"
fi
if ((status == 124 || status == 137)); then
    echo "run_with_wine.sh: $1 did not end within ${KABULEDGER_WINE_TIMEOUT:-300} s" >&2
fi
exit "$status"
