#!/usr/bin/env bash
# Checks Tabulon as a desktop program gets it, from the build folder BUILD:
#   install_test.sh tree BUILD  installs into a temporary prefix, validates the
#                               desktop entry and metainfo, shows that the
#                               installed program finds its installed pictures,
#                               and runs tabulon-report and reads its man page;
#   install_test.sh deb BUILD   packs a Debian package and checks its files and
#                               control fields.
# Exit code 77 (a skip for CTest): a tool is missing. CMAKE and CPACK in the
# environment name the CMake and CPack to use, VERSION the project's version.
set -euo pipefail

mode=$1
build=$(realpath "$2")
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
version=${VERSION:?the project version}
id=org.tabulon.Tabulon
icon_sizes=(32 48 64 128 256)

# Every file an installation holds, relative to its prefix, and no other.
expected=(
    bin/tabulon
    bin/tabulon-report
    share/man/man1/tabulon-report.1.gz
    share/tabulon/chi.png
    share/tabulon/Quest32.png
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
)
for n in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${n}x${n}/apps/$id.png")
done

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
need() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || skip "$tool is missing (tools/install-deps.sh installs it)"
    done
}
# Compares a sorted file list with the expected one, under a prefix.
same_files() {
    local want
    want=$(printf "$2%s\n" "${expected[@]}" | sort)
    [ "$1" = "$want" ] || fail "$3 holds other files than expected:
$(diff <(echo "$want") <(echo "$1") || true)"
}
# Width and height of a PNG, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%dx%d", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

work=$(realpath "$(mktemp -d)")
# A program left running by a failed check is ended too.
trap '[ ! -s "$work/pid" ] || kill "$(cat "$work/pid")" 2>/dev/null || true; rm -rf "$work"' EXIT

check_tree() {
    need desktop-file-validate appstreamcli strace man
    local prefix=$work/prefix
    "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
    same_files "$(cd "$prefix" && find . -type f -printf '%P\n' | sort)" "" "the installed tree"
    [ -x "$prefix/bin/tabulon" ] || fail "bin/tabulon is not executable"
    check_report "$prefix"

    for n in "${icon_sizes[@]}"; do
        local icon=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
        [ "$(png_size "$icon")" = "${n}x${n}" ] || fail "$icon is $(png_size "$icon"), not ${n}x${n}"
    done

    # Hints pass (Education and Science are both main menu categories, on
    # purpose); warnings and errors do not.
    local desktop=$prefix/share/applications/$id.desktop
    desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop.log")"
    cat "$work/desktop.log"
    if grep -v ': hint: ' "$work/desktop.log"; then fail "desktop-file-validate complains"; fi
    grep -qx "Exec=tabulon" "$desktop" || fail "the desktop entry does not start bin/tabulon"
    grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the installed icon"

    # The one pedantic note is the capital letter of the id, which names the
    # desktop entry and the icon too.
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
    # The tree check also finds the desktop entry the metainfo launches.
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"

    # The installed program, started from a folder that holds a decoy picture,
    # must open the installed one: none lies beside the installed executable.
    mkdir "$work/cwd"
    cp "$prefix/share/tabulon/chi.png" "$work/cwd/"
    (cd "$work/cwd" && QT_QPA_PLATFORM=offscreen exec strace -f -qq -e trace=openat -o "$work/trace" \
        sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/pid" "$prefix/bin/tabulon") >"$work/run.log" 2>&1 &
    local strace_pid=$! opened="openat\\(.*\"$prefix/share/tabulon/chi.png\", O_RDONLY[^)]*\\) = [0-9]+$"
    # About a second, longer only on a slow machine before the picture loads.
    for ((tick = 0; tick < 300; tick++)); do
        sleep 0.1
        kill -0 "$strace_pid" 2>/dev/null || break
        [ $tick -ge 10 ] && grep -Eq "$opened" "$work/trace" 2>/dev/null && break
    done
    if [ ! -s "$work/pid" ]; then
        wait "$strace_pid" || true
        grep -q ptrace "$work/run.log" && skip "strace may not trace here: $(cat "$work/run.log")"
        fail "strace did not start the program: $(cat "$work/run.log")"
    fi
    kill "$(cat "$work/pid")" 2>/dev/null || fail "the installed program ended by itself: $(cat "$work/run.log")"
    wait "$strace_pid" || true
    grep -Eq "$opened" "$work/trace" || fail "the installed program did not open $prefix/share/tabulon/chi.png:
$(grep -F '.png' "$work/trace")"
    if grep -E '"([^"]*/cwd/)?chi\.png"' "$work/trace"; then fail "the program looked in the current folder"; fi
    echo "opened: $(grep -Eo "\"$prefix/share/tabulon/chi.png\".*" "$work/trace" | head -1)"
}

# The installed tabulon-report reports a table, and its man page reads
# without a warning from man or groff.
check_report() {
    local report
    report=$(printf '10 20\n30 40\n' | "$1/bin/tabulon-report" --format tsv) || fail "tabulon-report failed"
    grep -qx $'pearson_df\t1' <<<"$report" || fail "tabulon-report printed: $report"
    local page=$1/share/man/man1/tabulon-report.1.gz
    MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.log" || fail "man -l $page: $(cat "$work/man.log")"
    [ ! -s "$work/man.log" ] || fail "the man page warns: $(cat "$work/man.log")"
    grep -q "tabulon-report - chi-square report of a contingency table" "$work/man.txt" || fail "the man page has no NAME line"
    # The page lists every name the report prints, a cell's as NAME_R_C.
    local name
    for table in '10 20\n30 40\n' '10 20 5\n30 40 5\n1 2 30\n'; do
        for name in $(printf "$table" | "$1/bin/tabulon-report" --format tsv | cut -f1 | sed -E 's/_[0-9]+_[0-9]+$/_R_C/' | sort -u); do
            grep -qwF -- "$name" "$work/man.txt" || fail "the man page does not list $name"
        done
    done
    echo "tabulon-report and its man page: fine"
}

check_deb() {
    need dpkg-deb dpkg-shlibdeps
    (cd "$build" && "$cpack" -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
    local deb=$work/deb/tabulon_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no $deb: $(ls "$work/deb")"
    echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

    local listing
    listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c"
    same_files "$(awk '$1 ~ /^-/ { sub("^\\./", "", $6); print $6 }' <<<"$listing" | sort)" "usr/" "the package"
    # Root's files, the programs executable, everything else only readable.
    awk '$1 ~ /^-/ && ($2 != "root/root" || $1 != ($6 ~ "^./usr/bin/" ? "-rwxr-xr-x" : "-rw-r--r--"))' \
        <<<"$listing" | grep . && fail "files with the wrong owner or mode"

    dpkg-deb -I "$deb"
    local field value
    while IFS='|' read -r field value; do
        [ "$(dpkg-deb -f "$deb" "$field")" = "$value" ] || fail "$field is '$(dpkg-deb -f "$deb" "$field")', not '$value'"
    done <<EOF
Package|tabulon
Version|$version
Section|science
Architecture|$(dpkg --print-architecture)
EOF
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
    # The fonts asked for by name, and the libraries found by dpkg-shlibdeps.
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra libqt6widgets6 libqt6printsupport6 libc6; do
        grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
    done
}

case $mode in
    tree) check_tree ;;
    deb) check_deb ;;
    *) fail "unknown mode $mode" ;;
esac
echo "PASS"
