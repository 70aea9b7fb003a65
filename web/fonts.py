#!/usr/bin/python3
"""Cuts the two Chinese faces down to what the browser game draws.

    web/fonts.py SOURCE_ROOT OUT_DIR

The Ming face (the window's and SimSun's) keeps every character of the game's
own texts plus all of GB 2312, since player names in the ledger, the ranking
and the Options screen may use any of them. The Kai face (KaiTi and the
display face) shows only the game's own texts. Each is written as a
one-font collection under the file name the game looks for, so the same font
lookup serves the desktop and the browser.
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTCollection, TTFont

ARPHIC = "/usr/share/fonts/truetype/arphic"
# Where the game's texts live: every quoted string in its sources.
TEXT_FOLDERS = ("surface", "frontend", "gameplay", "records", "replay", "sound", "input", "app")


def game_text(root):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder in TEXT_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(ch for ch in f.read() if ord(ch) >= 0x80)
    return chars


def gb2312():
    chars = set()
    for hi in range(0xA1, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def cut(source, chars, out):
    with tempfile.TemporaryDirectory() as tmp:
        text = os.path.join(tmp, "chars.txt")
        with open(text, "w", encoding="utf-8") as f:
            f.write("".join(sorted(chars)))
        single = os.path.join(tmp, "face.ttf")
        # Face 0 of the collection is the simplified-Chinese one. Hinting and the
        # embedded bitmaps stay: the browser should draw the letters the desktop does.
        subprocess.run(["pyftsubset", source, "--font-number=0", "--text-file=" + text,
                        "--output-file=" + single, "--layout-features=*", "--notdef-outline",
                        "--name-IDs=*", "--name-languages=*"], check=True)
        collection = TTCollection()
        collection.fonts = [TTFont(single)]
        collection.save(out)


def main():
    root, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    texts = game_text(root)
    cut(os.path.join(ARPHIC, "uming.ttc"), texts | gb2312(), os.path.join(out_dir, "uming.ttc"))
    cut(os.path.join(ARPHIC, "ukai.ttc"), texts, os.path.join(out_dir, "ukai.ttc"))


if __name__ == "__main__":
    main()
