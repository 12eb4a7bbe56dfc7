#!/usr/bin/env bash
# Makes the two typefaces built into the program from Debian's fonts-noto-cjk
# (SIL Open Font License 1.1): the Simplified Chinese face of the Regular and
# the Bold collection, cut down to Latin, Latin-1, general and CJK punctuation,
# the full-width forms and every character of the Chinese language file and of
# the pictures' texts. Run it again whenever one of those texts gains a character;
# the output (resources/fonts/*.otf) is committed.
#
# Needs: fonts-noto-cjk, python3-fonttools (Debian's /usr/bin/python3).
set -euo pipefail
cd "$(dirname "$0")/../.."

collection_dir=/usr/share/fonts/opentype/noto
simplified_chinese_face=2   # the face order of the collection: JP, KR, SC, TC, HK, ...
out_dir=resources/fonts
python=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every character outside plain ASCII that the program or its pictures show.
"$python" - resources/Language/SimplifiedChinese.lng tools/artwork/ArtworkTexts.h > "$work/chars.txt" <<'PY'
import sys
chars = set()
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        chars.update(c for c in f.read() if ord(c) > 0x7e)
sys.stdout.write("".join(sorted(chars)))
PY

mkdir -p "$out_dir"
for weight in Regular Bold; do
    "$python" -m fontTools.subset "$collection_dir/NotoSansCJK-$weight.ttc" \
        --font-number=$simplified_chinese_face \
        --text-file="$work/chars.txt" \
        --unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+3000-303F,U+FF00-FFEF \
        --name-IDs='*' --name-languages='*' \
        --output-file="$out_dir/NotoSansCJKsc-$weight.otf"
done

ls -l "$out_dir"/*.otf
