#!/usr/bin/env bash
# windows.sh [build folder]: installs what the Windows build needs from Debian, cross-builds
# Kestrel and Plover for 64-bit Windows with MinGW-w64, runs their tests under Wine on a headless
# X server and builds the installer Kestrel-setup.exe. Default folder: build-win.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-win}")

packages=(
    cmake ninja-build ccache g++-mingw-w64-x86-64-posix mingw-w64-tools
    wine wine64 xvfb xauth socat nsis librsvg2-bin googletest
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

step() { printf '== %s (%ds)\n' "$1" "$SECONDS"; }

# From the Linux build (Qt), made there when the Linux tests have not made it yet: the manuals,
# typeset by its manual builder, and the e2e run that puts the simulated peers on the Windows
# program's ports.
linux="$root/build"
manuals=(Doc/Kestrel.pdf Plover/Plover.pdf)
step "Linux build: manuals and the e2e run under Wine"
if [ ! -f "$linux/build.ninja" ]; then
    "$root/scripts/setup.sh"
    cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux" -j "$(nproc)" --target manuals wine_e2e_tests

step "cross build"
# -O2 as in the Linux builds: GCC 12 at -O3 warns falsely about std::string copies (-Wrestrict).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKESTREL_WITH_QT=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
for pdf in "${manuals[@]}"; do
    cp "$linux/stage/$pdf" "$build/stage/$pdf"
done

# A Wine session of its own: prefix in the build folder, no debug output, no Mono or Gecko
# prompts, a virtual desktop (without a window manager hiding a window would stall), and an X
# server of its own.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
pids=()
cleanup() {
    wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)

# Two pairs of pseudo-terminals joined like null-modem cables, seen by Windows programs as
# COM5-COM6 and COM7-COM8 through Wine's port map; COM1-COM3 are links that the e2e run points
# at its peers' terminals.
ports="$build/ports"
mkdir -p "$ports"
for pair in "5 6" "7 8"; do
    set -- $pair
    socat "pty,raw,echo=0,link=$ports/COM$1" "pty,raw,echo=0,link=$ports/COM$2" &
    pids+=($!)
done

step "Wine session"
mkdir -p "$WINEPREFIX"
fresh=0
[ -f "$WINEPREFIX/system.reg" ] || fresh=1
wineserver -p
if [ $fresh -eq 1 ]; then
    wineboot -i </dev/null >/dev/null 2>&1
fi
cat >"$build/wine-settings.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="1280x1024"

[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]
"COM1"="$ports/COM1"
"COM2"="$ports/COM2"
"COM3"="$ports/COM3"
"COM5"="$ports/COM5"
"COM6"="$ports/COM6"
"COM7"="$ports/COM7"
"COM8"="$ports/COM8"
REG
wine regedit "$build/wine-settings.reg" </dev/null >/dev/null 2>&1
# The port map is read when the session starts; the desktop is kept up for the whole run, or each
# test program would wait seconds for it.
wineserver -k || true
wineserver -p
wineboot </dev/null >/dev/null 2>&1
setsid wine explorer /desktop=Default,1280x1024 </dev/null >/dev/null 2>&1 &
pids+=($!)

step "tests under Wine"
export KESTREL_TEST_PORTS=COM5,COM6
(cd "$build" && ctest --output-on-failure --timeout 300)
echo "Left to a Windows machine (skipped under Wine):"
grep -A1 ': Skipped$' "$build/Testing/Temporary/LastTest.log" | grep -v -e ': Skipped$' -e '^--$' |
    sed 's/^/  /' || true

step "e2e under Wine"
KESTREL_WINE_BUILD="$build" "$linux/tests/wine_e2e_tests"

step "installer"
version=$(sed -n 's/^project(Kestrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
makensis -V2 -DSTAGE="$build/stage" -DVERSION="$version" -DOUTFILE="$build/Kestrel-setup.exe" \
    "$root/scripts/Kestrel.nsi"
# It installs silently under Wine with everything in its place.
target='C:\kestrel-setup-test'
wine "$build/Kestrel-setup.exe" /S "/D=$target" </dev/null
installed=$(winepath -u "$target")
for file in Kestrel.exe Work Doc/Kestrel.pdf Plover/Plover.exe Plover/Plover.pdf Uninstall.exe; do
    if [ ! -e "$installed/$file" ]; then
        echo "Kestrel-setup.exe did not install $file" >&2
        exit 1
    fi
done
rm -rf "$installed"
echo "Kestrel-setup.exe: $(du -h "$build/Kestrel-setup.exe" | cut -f1), installs silently"

step "done"
