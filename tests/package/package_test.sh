#!/usr/bin/env bash
# package_test.sh SOURCE_DIR VERSION: builds the Debian package with scripts/package.sh
# (lintian must report no error), checks what it holds, installs it with apt-get as a
# user would, runs the installed kabuledger-cli as a new unprivileged user, whose files
# must then land in that user's own folders, starts the installed window (offscreen) as
# that user, and removes the package again.
#
# Needs root, as CI has it; skipped (77) otherwise, and when a kabuledger package that
# this test did not install is on the machine (failed instead where
# KABULEDGER_REQUIRE_EVERY_TEST=1). Whatever happens, the package and the
# user are removed again: an EXIT trap does it, and a run that was killed before its
# trap ran is tidied up by the next one (the marker file below tells that the installed
# package is this test's).
set -euo pipefail
source_dir=$(cd "$1" && pwd)
version=$2
user=kabuledger-pkgtest
marker=/var/tmp/kabuledger-package-test.installed
fixture="$source_dir/tests/cli/fixtures/export_cp932.csv"

fail() { echo "FAIL: $*" >&2; exit 1; }
# As tests/not_granted_here.h: where every test must run (CI), a skip is a failure.
skip() {
    [[ ${KABULEDGER_REQUIRE_EVERY_TEST:-} != 1 ]] ||
        fail "$* (KABULEDGER_REQUIRE_EVERY_TEST=1: every test must run)"
    echo "SKIPPED: $*"
    exit 77
}
installed() { dpkg-query -W -f='${Status}' kabuledger 2>/dev/null | grep -q "install ok installed"; }

remove_package() {
    if dpkg-query -W kabuledger >/dev/null 2>&1; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kabuledger >/dev/null ||
            dpkg --purge kabuledger >/dev/null
    fi
    rm -f "$marker"
}
remove_user() {
    if id "$user" >/dev/null 2>&1; then
        # A missing mail spool is reported, and is no failure.
        userdel --remove "$user" 2>/dev/null || true
        ! id "$user" >/dev/null 2>&1 || echo "could not remove the user $user" >&2
    fi
}

[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
if installed && [[ ! -e "$marker" ]]; then
    skip "kabuledger is installed on this machine, not by this test; it is left alone"
fi
# What a killed run left behind.
[[ -e "$marker" ]] && remove_package
remove_user

work=$(mktemp -d)
cleanup() {
    local status=$?
    remove_package
    remove_user
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

# The package, and lintian's word on it (package.sh fails on an error).
package_log="$work/package.log"
bash "$source_dir/scripts/package.sh" >"$package_log" 2>&1 || {
    cat "$package_log"
    fail "scripts/package.sh failed"
}
deb="$source_dir/$(tail -n 1 "$package_log")"
arch=$(dpkg --print-architecture)
[[ "$deb" == "$source_dir/dist/kabuledger_${version}_${arch}.deb" && -f "$deb" ]] ||
    fail "package.sh made $deb"
echo "lintian:"
grep -E '^[EWIPX]: ' "$package_log" || echo "(nothing to report)"

# What the package holds and what it needs.
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in ./usr/bin/Kabuledger ./usr/bin/kabuledger-cli \
         ./usr/share/applications/kabuledger.desktop \
         ./usr/share/icons/hicolor/scalable/apps/kabuledger.svg \
         ./usr/share/man/man1/kabuledger-cli.1.gz ./usr/share/man/man1/Kabuledger.1.gz \
         ./usr/share/doc/kabuledger/copyright ./usr/share/doc/kabuledger/changelog.gz; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb --field "$deb" Depends)
for p in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6svg6 qt6-translations-l10n \
         fonts-noto-cjk; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# Installed as a user installs a package, with what it depends on.
touch "$marker"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
installed || fail "the package is not installed"
entry=/usr/share/applications/kabuledger.desktop
desktop-file-validate "$entry" || fail "the menu entry does not validate"
grep -qx "Exec=Kabuledger" "$entry" || fail "the menu entry runs $(grep '^Exec=' "$entry")"
grep -qx "Icon=kabuledger" "$entry" || fail "the menu entry shows $(grep '^Icon=' "$entry")"

# A new user, who may not write /usr/bin, with a clean environment as a login gives.
useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() {
    runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin \
        LC_ALL=C.UTF-8 "$@"
}
install -o "$user" -m 0644 "$fixture" "$home/SBI.csv"

data="$home/.local/share/kabuledger"
config="$home/.config/kabuledger"
as_user kabuledger-cli --help | grep -qF "$data/Kabuledger.csv" ||
    fail "--help does not name $data/Kabuledger.csv"
as_user kabuledger-cli import "$home/SBI.csv" || fail "import failed"
[[ -f "$data/Kabuledger.csv" ]] || fail "import wrote no $data/Kabuledger.csv"
[[ $(stat -c %U "$data/Kabuledger.csv") == "$user" ]] || fail "the table is not the user's"
[[ $(stat -c %a "$data") == 700 ]] || fail "$data has mode $(stat -c %a "$data")"
total=$(as_user kabuledger-cli calc) || fail "calc failed"
[[ "$total" == "合計配当金額 = 23,300" ]] || fail "calc printed: $total"
shown=$(as_user kabuledger-cli show --format csv)
[[ "$shown" == *"1,7203,トヨタ自動車,100,2500,60,6000,2.40,25.8,"* ]] ||
    fail "show printed: $shown"
for f in /usr/bin/Kabuledger.csv /usr/bin/Kabuledger.ini "$config/Kabuledger.ini"; do
    [[ ! -e "$f" ]] || fail "$f was written"
done

# The window starts, runs until it is stopped and reads the user's table: an unreadable
# one would have shown an error box and the log would say so.
status=0
as_user env QT_QPA_PLATFORM=offscreen timeout 5 Kabuledger >"$work/window.log" 2>&1 ||
    status=$?
[[ $status -eq 124 ]] || { cat "$work/window.log"; fail "the window ended with status $status"; }

# XDG_DATA_HOME moves the table.
as_user env XDG_DATA_HOME="$home/data" kabuledger-cli import "$home/SBI.csv" ||
    fail "import under XDG_DATA_HOME failed"
[[ -f "$home/data/kabuledger/Kabuledger.csv" ]] || fail "XDG_DATA_HOME was not followed"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kabuledger >/dev/null
! installed || fail "the package is still installed"
[[ ! -e /usr/bin/kabuledger-cli && ! -e "$entry" ]] || fail "files stayed after removal"
echo "the package builds, installs, works for an unprivileged user and is removed"
