"""Cuts the web build's fonts down to the glyphs the game can draw.

Every character of the game's sources and data (its texts live there, in whatever language they
are written) and the printable ASCII range are kept; every other glyph goes, with the hinting
(the game rasterises without it). Whatever fonts the build ships are cut the same way.

    python3 SubsetFonts.py OUT_FOLDER --text ROOT... --fonts FONT...
"""
import argparse
import os
import re
import sys

from fontTools import subset

TEXT_SUFFIXES = (".cpp", ".h", ".json", ".txt", ".csv", ".md")


def characters(roots):
    seen = set(chr(c) for c in range(0x20, 0x7F))
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    body = f.read()
                seen.update(ch for ch in body if ch >= " ")
                # Characters written as escapes (C++ and JSON \u and \U) are drawn too.
                for code in re.findall(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", body):
                    value = int(code[0] or code[1], 16)
                    if 0x20 <= value <= 0x10FFFF:
                        seen.add(chr(value))
    return "".join(sorted(seen))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--text", nargs="+", required=True)
    parser.add_argument("--fonts", nargs="+", required=True)
    args = parser.parse_args()
    text = characters(args.text)
    os.makedirs(args.out, exist_ok=True)
    options = subset.Options()
    options.hinting = False
    options.layout_features = ["*"]
    options.notdef_outline = True
    for path in args.fonts:
        font = subset.load_font(path, options)
        cutter = subset.Subsetter(options)
        cutter.populate(text=text)
        cutter.subset(font)
        target = os.path.join(args.out, os.path.basename(path))
        subset.save_font(font, target + ".partial", options)
        os.replace(target + ".partial", target)
        print(f"fonts: {os.path.basename(path)} {os.path.getsize(path) // 1024} KiB -> "
              f"{os.path.getsize(target) // 1024} KiB ({len(text)} characters asked for)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
