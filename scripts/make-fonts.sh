#!/usr/bin/env bash
# Makes the bitmap fonts in data/fonts/ that the game setup names for creature
# names, animated and static texts, item counts and widgets: each a glyph sheet
# (PNG, 16 columns of cells from character 32 to 255, Latin-1) and its
# .qvfont. The glyphs are rendered from DejaVu Sans (Debian's
# fonts-dejavu-core; its licence is in data/fonts/LICENSE-glyphs.txt) with
# ImageMagick (Debian's imagemagick). The "rounded" fonts are white with a
# round black outline, so that the colour a text is drawn in tints the
# letters and keeps them readable over the map; the "antialised" one is plain.
# Usage: scripts/make-fonts.sh [output folder, default data/fonts]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/fonts}
source_font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
command -v montage >/dev/null || { echo "make-fonts: ImageMagick is not installed (apt-get install imagemagick)" >&2; exit 1; }
[[ -f $source_font ]] || { echo "make-fonts: $source_font is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, pixel size, cell width and height, line height, space width, outline (0 or 1)
fonts=(
  "verdana-11px-rounded 11 16 16 14 4 1"
  "verdana-8px-rounded 8 12 12 11 3 1"
  "verdana-11px-antialised 11 16 16 14 4 0"
)

for entry in "${fonts[@]}"; do
  read -r name size cellWidth cellHeight height space outline <<<"$entry"
  args=(-size "$((cellWidth * 16))x$((cellHeight * 14))" xc:none -font "$source_font" -pointsize "$size" -fill white
        -gravity NorthWest)
  for code in $(seq 32 255); do
    # 127 to 159 are control characters: their cells stay empty.
    if ((code >= 127 && code < 160)); then continue; fi
    glyph=$(printf "\\u$(printf %04x "$code")")
    # -annotate reads "%" and "\" as escapes and a leading "@" as a file name.
    glyph=${glyph//\\/\\\\}
    glyph=${glyph//%/%%}
    [[ $glyph == @ ]] && glyph='\@'
    cell=$((code - 32))
    # One column in from the cell's left, which the glyph's advance keeps as its spacing.
    args+=(-annotate "+$(((cell % 16) * cellWidth + 1))+$(((cell / 16) * cellHeight + outline))" "$glyph")
  done
  # The loader takes a glyph's width from its rightmost covered column: the
  # last column of every cell is cleared of what a neighbour's overhang left there.
  stripes=(-size "$((cellWidth * 16))x$((cellHeight * 14))" xc:none -fill white)
  for column in $(seq 1 16); do
    stripes+=(-draw "rectangle $((column * cellWidth - 1)),0 $((column * cellWidth - 1)),$((cellHeight * 14))")
  done
  if ((outline)); then
    # The outline: the glyphs' coverage grown by a disc of radius 1, in black, under the glyphs.
    convert "${args[@]}" \( +clone -alpha extract -morphology Dilate Disk:1 -level 0%,40% -background black -alpha shape \) \
      +swap -compose over -composite \( "${stripes[@]}" \) -compose DstOut -composite -define png:color-type=6 "PNG32:$work/$name.png"
  else
    convert "${args[@]}" \( "${stripes[@]}" \) -compose DstOut -composite -define png:color-type=6 "PNG32:$work/$name.png"
  fi
  cp "$work/$name.png" "$out/$name.png"
  cat >"$out/$name.qvfont" <<EOF
Font
  name: $name
  texture: $name.png
  height: $height
  glyph-size: $cellWidth $cellHeight
  space-width: $space
EOF
done
echo "make-fonts: wrote ${#fonts[@]} fonts to $out"
