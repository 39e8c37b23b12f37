#!/usr/bin/env bash
# Fetches Debian's source packages of what the Windows build compiles itself (Qt's base
# and chart modules, ICU, HarfBuzz) into $1, through an apt configuration of its own:
# the machine's apt sources and lists are left as they are. Keeps what it fetched before;
# prints one line per package, "NAME VERSION", the versions it found.
set -euo pipefail
dest=$1
shift
packages=("$@")

apt_dir="$dest/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dest"
cat >"$apt_dir/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -qq >/dev/null

# The newest version of each package that the three suites hold.
newest_version() {
    apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null |
        awk -v p="$1" '$1 == "Package:" { ours = ($2 == p) } ours && $1 == "Version:" { print $2 }' |
        sort -V | tail -n 1
}

for package in "${packages[@]}"; do
    version=$(newest_version "$package")
    [[ -n $version ]] || { echo "no source package $package" >&2; exit 1; }
    # A version's .dsc is named without its epoch.
    dsc="$dest/${package}_${version#*:}.dsc"
    if [[ ! -f $dsc ]]; then
        (cd "$dest" && apt-get "${apt_options[@]}" source --download-only -qq "$package=$version" >/dev/null)
    fi
    echo "$package $version"
done
