#!/usr/bin/env bash
# Installs from Debian whatever building and running the program needs and
# this machine lacks; with --tests also what the tests and benchmarks use.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
    g++ cmake make
    qt6-base-dev libgl-dev libboost-math-dev
    libreadstat-dev  # SPSS, Stata and SAS files (datafiles/)
    pkg-config liborcus-dev  # Excel and OpenDocument spreadsheets (datafiles/)
    fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra
    dpkg-dev  # for the package's library dependencies (cpack -G DEB)
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        libbenchmark-dev libxcb1-dev libxcb-damage0-dev
        poppler-utils
        clang libclang-rt-14-dev
        xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0
        openbox xdotool x11-utils x11-xkb-utils xclip
        strace
        jq  # reads the JSON report back (report_cli_test.sh); python3 comes with python3-gi
        desktop-file-utils appstream man-db
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
