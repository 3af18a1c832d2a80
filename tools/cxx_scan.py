"""Reads the game's C++ sources with comments and string literals blanked out, keeping the lines
where they were, for the small checks in tools/ (tuning literals, function lengths)."""

import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent

# The game's own code: every folder of src/ but platform, the engine, which keeps its own numbers.
def game_folders():
    return sorted(p for p in (ROOT / "src").iterdir() if p.is_dir() and p.name != "platform")


def game_sources():
    for folder in game_folders():
        for path in sorted(folder.rglob("*")):
            if path.suffix in (".cpp", ".h"):
                yield path


def blank_comments_and_strings(text):
    """The text with every comment, string and character literal replaced by spaces (newlines
    kept), so that a scan of what is left sees code only and line numbers still hold."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A digit separator (1'000) is not a character literal: it follows a digit.
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + re.sub(r"[^\n]", " ", text[i + 1:j - 1]) + c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def code_lines(path):
    return blank_comments_and_strings(path.read_text(encoding="utf-8")).split("\n")
