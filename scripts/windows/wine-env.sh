# Sourced by the Windows scripts: a Wine session for the programs of the Windows build.
#   wine_session_start WINE_FOLDER [DLL_FOLDER...]
# makes (once) the Wine prefix WINE_FOLDER/prefix with a Japanese font and the settings
# of wine-prefix.reg, starts an X server of its own and a Wine server that stays up
# between programs, and exports WINEPREFIX, DISPLAY and WINEPATH, the folders where
# Windows programs find their DLLs (the build's tests: Qt's and MinGW's,
# kabuledger_build_dll_folders QT_PREFIX; the unzipped copy: none, it carries its own).
# wine_session_stop ends both servers.

kabuledger_wine_env_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Debian's MinGW runtime: libstdc++, libgcc and winpthreads.
kabuledger_mingw_dll_folders=(
    "/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)"
    /usr/x86_64-w64-mingw32/lib
)

# The folders of the DLLs that the build's programs load: Qt's, then MinGW's runtime.
kabuledger_build_dll_folders() {
    printf '%s\n' "$1/bin" "${kabuledger_mingw_dll_folders[@]}"
}

wine_session_start() {
    local folder=$1
    shift
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)  # Wine takes absolute paths only
    export WINEPREFIX="$folder/prefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    [[ -f $WINEPREFIX/system.reg ]] || wineboot --init >/dev/null 2>&1
    # The prefix's settings (wine-prefix.reg), read again whenever they have changed.
    local settings=$kabuledger_wine_env_folder/wine-prefix.reg
    if ! cmp -s "$settings" "$WINEPREFIX/wine-prefix.reg"; then
        wine regedit /S "$(winepath -w "$settings")" >/dev/null 2>&1
        wineserver -w
        cp "$settings" "$WINEPREFIX/wine-prefix.reg"
    fi
    # A fresh prefix has no font at all: the window's Japanese texts need one.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp -n /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$fonts/"

    local display=99
    while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    kabuledger_xvfb_pid=$!
    export DISPLAY=":$display"
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X$display ]] && break
        sleep 0.1
    done

    local path="" dir
    for dir in "$@"; do
        path+="${path:+;}Z:${dir//\//\\}"
    done
    export WINEPATH="$path"
    # One Wine server for the whole session, with Wine's own services started before
    # the first program, so that each program starts at once.
    wineserver -p >/dev/null 2>&1 </dev/null || true  # one may be up already
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

wine_session_stop() {
    wineserver -k 2>/dev/null || true
    [[ -n ${kabuledger_xvfb_pid:-} ]] && kill "$kabuledger_xvfb_pid" 2>/dev/null || true
}
