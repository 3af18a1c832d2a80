#!/usr/bin/env python3
"""The page's interface font: Noto Sans CJK SC subset to every character the game can show.

The characters are those of the text catalogues (assets/lang), the scene and prefab files, the
texts in the game's code, printable
ASCII with the common full-width marks, and the 3,500 characters of the first level of the Table
of General Standard Chinese Characters (Unihan's kTGH, from Debian's unicode-data), so that a typed
name shows too.

    scripts/web-font.py OUT.otf
"""
import bz2
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
FACE = 2  # Noto Sans CJK SC in the collection
UNIHAN = pathlib.Path("/usr/share/unicode/Unihan_OtherMappings.txt.bz2")
COMMON_HANZI = 3500


def scene_texts():
    chars = set()

    def walk(value):
        if isinstance(value, str):
            chars.update(value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            for k, v in value.items():
                walk(v)

    for folder in ("lang", "scenes", "prefabs"):
        for f in sorted((ROOT / "assets" / folder).glob("*.json")):
            walk(json.loads(f.read_text(encoding="utf-8")))
    return chars


def code_texts():
    chars = set()
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for f in sorted((ROOT / "src").rglob("*.cpp")) + sorted((ROOT / "src").rglob("*.h")):
        for text in literal.findall(f.read_text(encoding="utf-8")):
            chars.update(c for c in text if ord(c) > 0x7F)
    return chars


def common_hanzi():
    chars = set()
    with bz2.open(UNIHAN, "rt", encoding="utf-8") as lines:
        for line in lines:
            if "\tkTGH\t" not in line:
                continue
            code, _, value = line.rstrip("\n").split("\t")
            for entry in value.split():
                year, _, index = entry.partition(":")
                if year == "2013" and int(index) <= COMMON_HANZI:
                    chars.add(chr(int(code[2:], 16)))
    if len(chars) != COMMON_HANZI:
        sys.exit(f"web-font: found {len(chars)} first-level characters in {UNIHAN}, expected {COMMON_HANZI}")
    return chars


def main():
    out = pathlib.Path(sys.argv[1])
    chars = {chr(c) for c in range(0x20, 0x7F)} | set("，。！？：；“”‘’（）《》、…—·￥％")
    chars |= scene_texts() | code_texts() | common_hanzi()
    chars = {c for c in chars if c.isprintable() or c == " "}
    out.parent.mkdir(parents=True, exist_ok=True)
    text_file = out.with_suffix(".chars.txt")
    text_file.write_text("".join(sorted(chars)), encoding="utf-8")
    subprocess.run(["pyftsubset", str(FONT), f"--font-number={FACE}", f"--text-file={text_file}",
                    f"--output-file={out}", "--no-hinting", "--desubroutinize", "--name-IDs=*",
                    "--layout-features=*"], check=True)
    print(f"web-font: {len(chars)} characters, {out.stat().st_size} bytes in {out}")


if __name__ == "__main__":
    main()
