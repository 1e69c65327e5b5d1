"""Cuts the game's fonts down to the glyphs the game can draw.

Every character of the game's sources and data (its texts live there), of the translators'
catalogues (data/locale/*.po) and the printable ASCII range are kept; every other glyph goes,
with the hinting (the game rasterises without it). The shaping tables (GSUB, GPOS, GDEF) stay,
cut to the glyphs kept, so Arabic still joins and Devanagari still forms its conjuncts.

A font is named SOURCE[#INDEX][@LANG,LANG]=NAME: the face INDEX of a collection (.ttc), written
to OUT_FOLDER/NAME. With @LANG only those languages' catalogues are read for it, so each of the
Japanese, Korean and Chinese faces of Noto CJK keeps its own language's characters (and those of
the sources, which name every language in itself).

With --no-catalogues neither the catalogues nor the ASCII range are read: the web page starts
with such small cuts of the faces DejaVu Sans cannot stand in for (enough for the texts the
sources write in their scripts, which are the languages' names in the language list; DejaVu
draws any ASCII among them) and fetches the full cut when that language is chosen.

    python3 SubsetFonts.py OUT_FOLDER --text ROOT... --fonts FONT... [--no-catalogues]
"""
import argparse
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_SUFFIXES = (".cpp", ".h", ".json", ".txt", ".csv", ".md")


def read_characters(path, seen):
    with open(path, encoding="utf-8", errors="ignore") as f:
        body = f.read()
    seen.update(ch for ch in body if ch >= " ")
    # Characters written as escapes (C++ and JSON \u and \U) are drawn too.
    for code in re.findall(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", body):
        value = int(code[0] or code[1], 16)
        if 0x20 <= value <= 0x10FFFF:
            seen.add(chr(value))


def catalogue_language(name):
    # "pt_BR.po" -> "pt"; "zh_CN.po" -> "zh"
    return re.split(r"[_\-.@]", name, maxsplit=1)[0].lower()


def characters(roots, languages=None, catalogues=True):
    seen = set(chr(c) for c in range(0x20, 0x7F)) if catalogues else set()
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                path = os.path.join(folder, name)
                if name.endswith(".po") or name.endswith(".pot"):
                    if not catalogues:
                        continue
                    if name.endswith(".po") and languages is not None and \
                            catalogue_language(name) not in languages:
                        continue
                    read_characters(path, seen)
                elif name.endswith(TEXT_SUFFIXES):
                    read_characters(path, seen)
    if not catalogues:
        seen = set(ch for ch in seen if ch > "~")
    return "".join(sorted(seen))


def parse_spec(spec):
    match = re.fullmatch(r"(?P<src>[^#@=]+)(#(?P<index>\d+))?(@(?P<langs>[\w,]+))?(=(?P<name>[^=]+))?", spec)
    if not match:
        raise SystemExit(f"fonts: cannot read the font '{spec}' (SOURCE[#INDEX][@LANGS]=NAME)")
    src = match["src"]
    name = match["name"] or os.path.basename(src)
    langs = set(match["langs"].split(",")) if match["langs"] else None
    return src, int(match["index"] or 0), langs, name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--text", nargs="+", required=True)
    parser.add_argument("--fonts", nargs="+", required=True)
    parser.add_argument("--no-catalogues", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    options = subset.Options()
    options.hinting = False
    options.layout_features = ["*"]
    options.notdef_outline = True
    texts = {}
    for spec in args.fonts:
        path, index, langs, name = parse_spec(spec)
        if not os.path.exists(path):
            raise SystemExit(f"fonts: {path} is missing (scripts/setup installs the game's fonts)")
        key = tuple(sorted(langs)) if langs else None
        if key not in texts:
            texts[key] = characters(args.text, langs, not args.no_catalogues)
        text = texts[key]
        font = TTFont(path, fontNumber=index, lazy=True)
        cutter = subset.Subsetter(options)
        cutter.populate(text=text)
        cutter.subset(font)
        target = os.path.join(args.out, name)
        subset.save_font(font, target + ".partial", options)
        os.replace(target + ".partial", target)
        print(f"fonts: {name} {os.path.getsize(path) // 1024} KiB -> "
              f"{os.path.getsize(target) // 1024} KiB ({len(text)} characters asked for)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
