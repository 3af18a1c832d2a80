#!/usr/bin/env python3
"""Lists the longest functions of the game's code (src/ outside the engine's src/platform) by the
lines of their body: the lines between the line of the opening brace and the line of the
closing one. A lambda or a local class counts inside the function that holds it.

    tools/longest_functions.py [N]      the N longest (default 5)
"""

import re
import sys

from cxx_scan import ROOT, code_lines, game_sources

# What comes before a brace that opens something other than a function body.
NOT_A_FUNCTION = re.compile(r"\b(namespace|class|struct|union|enum)\b|=\s*$|\breturn\b|^\s*$")
NAME = re.compile(r"([~\w:]+(?:<[^()]*>)?)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)[^()]*$")


def functions(path):
    text = "\n".join(code_lines(path))
    # Per open brace: whether it opened a function body, and where.
    stack = []
    head_start = 0
    for i, c in enumerate(text):
        if c == "{":
            head = text[head_start:i]
            inside = any(kind for kind, _, _ in stack)
            opens = not inside and ")" in head and not NOT_A_FUNCTION.search(head.strip().split("\n")[-1])
            name = None
            if opens:
                m = NAME.search(" ".join(head.split()))
                name = m.group(1) if m else head.strip().split("\n")[-1]
            stack.append((opens, i, name))
            head_start = i + 1
        elif c == "}":
            if stack:
                opens, at, name = stack.pop()
                if opens:
                    first = text.count("\n", 0, at) + 1
                    last = text.count("\n", 0, i) + 1
                    yield name, first, max(last - first - 1, 0)
            head_start = i + 1
        elif c == ";":
            head_start = i + 1


def main(argv):
    count = int(argv[0]) if argv else 5
    found = []
    for path in game_sources():
        for name, line, body in functions(path):
            found.append((body, f"{path.relative_to(ROOT)}:{line}", name))
    found.sort(key=lambda f: (-f[0], f[1]))
    for body, where, name in found[:count]:
        print(f"{body:4d}  {name}  ({where})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
