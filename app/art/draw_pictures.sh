#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the start-up picture and the application icon (the window's 64 pixels and the desktop
# menu's 256; app/icon/tessaly.svg is the same drawing) with ImageMagick and Liberation Sans.
#   app/art/draw_pictures.sh        (run from the repository's top folder)
set -euo pipefail
out=app/shipped/Splash/tessaly-start.png
icon=app/icon/tessaly.png
icon256=app/icon/tessaly-256.png
bold=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
regular=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
mono=/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf
mkdir -p "$(dirname "$out")" "$(dirname "$icon")"

# A sheet of text lines on the left with one column lifted out of it, the name on the right.
convert -size 520x300 gradient:'#0f4c5c'-'#1b7f8e' \
  -fill '#ffffff' -draw 'roundrectangle 24,40 210,250 8,8' \
  -font "$mono" -pointsize 13 -fill '#50606a' \
  -annotate +36+70  'id  name     city' \
  -annotate +36+94  '01  Avel     Rennes' \
  -annotate +36+118 '02  Brisca   Oporto' \
  -annotate +36+142 '03  Cadeyrn  Lorient' \
  -annotate +36+166 '04  Delwen   Bergen' \
  -annotate +36+190 '05  Eirys    Galway' \
  -annotate +36+214 '06  Fenwick  Tallinn' \
  -annotate +36+238 '07  Gawen    Kassel' \
  -fill 'rgba(255,196,61,0.35)' -draw 'rectangle 64,54 132,244' \
  -fill '#ffc43d' -draw 'polygon 218,134 238,134 238,126 256,140 238,154 238,146 218,146' \
  -fill '#ffffff' -draw 'roundrectangle 264,62 336,228 6,6' \
  -font "$mono" -pointsize 13 -fill '#0f4c5c' \
  -annotate +274+94  'Avel' -annotate +274+118 'Brisca' -annotate +274+142 'Cadeyrn' \
  -annotate +274+166 'Delwen' -annotate +274+190 'Eirys' -annotate +274+214 'Fenwick' \
  -font "$bold" -pointsize 40 -fill '#ffffff' -annotate +354+120 'Tessaly' \
  -font "$regular" -pointsize 13 -fill '#d8eef2' \
  -annotate +357+148 'Columns of text,' -annotate +357+166 'out of text files.' \
  -annotate +357+236 'Team Quorvane' \
  -depth 8 -strip "$out"

# The window icon: a sheet with lines and one highlighted column.
convert -size 64x64 xc:none \
  -fill '#0f4c5c' -draw 'roundrectangle 2,2 61,61 10,10' \
  -fill '#ffffff' -draw 'rectangle 12,14 51,19' -draw 'rectangle 12,24 51,29' \
  -draw 'rectangle 12,34 51,39' -draw 'rectangle 12,44 51,49' \
  -fill '#ffc43d' -draw 'rectangle 26,10 37,53' \
  -strip "$icon"

# The same icon four times larger, for the desktop's menus and launchers.
convert -size 256x256 xc:none \
  -fill '#0f4c5c' -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill '#ffffff' -draw 'rectangle 48,56 207,79' -draw 'rectangle 48,96 207,119' \
  -draw 'rectangle 48,136 207,159' -draw 'rectangle 48,176 207,199' \
  -fill '#ffc43d' -draw 'rectangle 104,40 151,215' \
  -strip "$icon256"
