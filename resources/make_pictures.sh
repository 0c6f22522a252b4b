#!/usr/bin/env bash
# Regenerates chi.png (title), Quest32.png (help icon) and the application
# icon in icons/ in this directory.
# ImageMagick's convert is called by full path: another "convert" may come
# first on PATH.
set -euo pipefail

C=/usr/bin/convert
cd "$(dirname "$0")"

# No dates, times or other metadata, so reruns give byte-identical files.
OUT_OPTS=(-strip -define png:exclude-chunk=date,time,tIME -define png:color-type=6)

RED='#8C0000'
BROWN='#803F02'
SERIF=Nimbus-Roman-Bold
SERIF_IT=Nimbus-Roman-Bold-Italic

# Advance width of a text in pixels: the untrimmed label is as wide as the pen
# moves, so pieces placed by it sit at natural spacing.
advance() { "$C" -background none -font "$1" -pointsize "$2" label:"$3" -format %w info:; }

# --- chi.png: 462 x 48, "χ² Tabulon" ---
# Drawn on a tall scratch canvas, then cut so the ink is centred in rows
# 0..42; rows 43..47 stay empty because a one-line label may cover them.
# The lettering is centred across the width, as the windows centre the title.
CHI_PT=44 SQ_PT=23 NAME_PT=38
BASE=50
chi_w=$(advance "$SERIF_IT" $CHI_PT 'χ')
sq_w=$(advance "$SERIF" $SQ_PT '2')
name_w=$(advance "$SERIF" $NAME_PT 'Tabulon')
LEFT=$(( (462 - (chi_w + 1 + sq_w + 10 + name_w)) / 2 ))
sq_x=$((LEFT + chi_w + 1))
name_x=$((sq_x + sq_w + 10))

draw_title() {
    "$C" -size 462x100 xc:none \
        -font "$SERIF_IT" -pointsize $CHI_PT -fill "$RED" -annotate +${LEFT}+${BASE} 'χ' \
        -font "$SERIF" -pointsize $SQ_PT -fill "$RED" -annotate +${sq_x}+$((BASE - 15)) '2' \
        -font "$SERIF" -pointsize $NAME_PT -fill "$BROWN" -annotate +${name_x}+${BASE} 'Tabulon' \
        "$@"
}
read -r ink_y ink_h < <(draw_title -format '%[fx:page.y] %[fx:h]\n' -trim info:)
top=$((ink_y - (43 - ink_h) / 2))
draw_title -crop 462x43+0+${top} +repage -background none -gravity north -extent 462x48 \
    "${OUT_OPTS[@]}" PNG32:chi.png

# --- Quest32.png: 27 x 32, white "?" on a dark red disc ---
# Drawn 8 times larger and box-averaged down: smooth edges with no blur.
S=8 W=27 H=32
QMARK_PT=$((20 * S))
cx=$((W * S / 2)) cy=$((H * S / 2)) r=$((13 * S))
"$C" -size $((W * S))x$((H * S)) xc:none \
    -fill "$RED" -draw "circle $cx,$cy $((cx + r)),$cy" \
    \( -background none -fill white -font DejaVu-Sans-Bold -pointsize $QMARK_PT label:'?' -trim +repage \) \
    -gravity center -composite \
    -scale ${W}x${H} "${OUT_OPTS[@]}" PNG32:Quest32.png

# --- icons/NxN/org.tabulon.Tabulon.png: the application icon ---
# A gold rounded square with a dark red border and a dark red "χ²", drawn
# for each size on its own so border and margin fall on whole pixels, 8 times
# larger and box-averaged down. Small sizes get bolder letters.
GOLD='#FFCC66'
for n in 32 48 64 128 256; do
    D=$((n * S))
    margin=$(( (n + 8) / 16 * S ))
    border=$(( n * 12 / 256 )); [ $border -ge 2 ] || border=2; border=$((border * S))
    radius=$((n * 40 * S / 256))
    chi_pt=$((n * 21 / 4)) sq_pt=$((n * 21 / 8))
    bold=0; [ $n -gt 48 ] || bold=4
    chi_w=$(advance "$SERIF_IT" $chi_pt 'χ')
    base=$((chi_pt * 3 / 2))
    lo=$((margin + border / 2)) hi=$((D - margin - border / 2 - 1))
    mkdir -p icons/${n}x${n}
    "$C" -size ${D}x${D} xc:none \
        -fill "$GOLD" -stroke "$RED" -strokewidth $border -draw "roundrectangle $lo,$lo $hi,$hi $radius,$radius" \
        \( -size $((D * 2))x$((D * 2)) xc:none -fill "$RED" -stroke "$RED" -strokewidth $bold \
           -font "$SERIF_IT" -pointsize $chi_pt -annotate +$S+$base 'χ' \
           -font "$SERIF" -pointsize $sq_pt -annotate +$((chi_w + S))+$((base - chi_pt * 2 / 5)) '2' \
           -trim +repage \) \
        -gravity center -composite \
        -scale ${n}x${n} "${OUT_OPTS[@]}" PNG32:icons/${n}x${n}/org.tabulon.Tabulon.png
done
