#!/usr/bin/env python3
"""Lists the numeric literals of the game's code (src/ outside the engine's src/platform and
outside src/match/tuning.h) that may be tuning: every number but 0, 1, 2, 0.5 and 100 (whatever
their sign and suffix) and the sizes of arrays. A literal on the line that defines a named
constant (constexpr anything, or const kName) is listed apart, as named; the rest are unnamed.

    tools/tuning_literals.py            counts, then one line per unnamed literal
    tools/tuning_literals.py --named    the named ones as well
    tools/tuning_literals.py --count    the counts alone
"""

import re
import sys

from cxx_scan import ROOT, code_lines, game_sources

PLAIN = {0.0, 1.0, 2.0, 0.5, 100.0}
NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F']+|(?:\d[\d']*\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)[uUlLfF]*(?![\w.])")
# An array's size: std::array<T, N> or a declaration "type name[N]".
ARRAY_SIZE = [re.compile(r"std::array<[^<>]*,\s*$"), re.compile(r"\b[A-Za-z_][\w:<>]*\s+\**[A-Za-z_]\w*(\[\w+\])*\[\s*$")]
# A named constant: constexpr anything, or a const kName.
NAMED = re.compile(r"\bconstexpr\b[^=;{(]*\b[A-Za-z_]\w*\s*(=|\{)|\bconst\b[^=;{(]*\bk[A-Z]\w*\s*(=|\{)")


def value_of(token):
    t = token.replace("'", "").rstrip("uUlLfF")
    try:
        return float(int(t, 16)) if t[:2] in ("0x", "0X") else float(t)
    except ValueError:
        return None


def literals():
    """(path, line number, literal, named) for each literal that may be tuning."""
    tuning = ROOT / "src" / "match" / "tuning.h"
    for path in game_sources():
        if path == tuning:
            continue
        for number, line in enumerate(code_lines(path), 1):
            if line.lstrip().startswith("#"):
                continue
            for m in NUMBER.finditer(line):
                if value_of(m.group(1)) in PLAIN:
                    continue
                before = line[:m.start()]
                if any(p.search(before) for p in ARRAY_SIZE) and line[m.end():].lstrip()[:1] in (">", "]"):
                    continue
                yield path.relative_to(ROOT), number, m.group(0), bool(NAMED.search(line))


def main(argv):
    found = list(literals())
    unnamed = [f for f in found if not f[3]]
    named = [f for f in found if f[3]]
    print(f"unnamed {len(unnamed)}, named outside tuning.h {len(named)}")
    if "--count" in argv:
        return 0
    for path, number, token, is_named in (found if "--named" in argv else unnamed):
        print(f"{path}:{number}: {token}{'  (named)' if is_named else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
