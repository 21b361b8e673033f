#!/usr/bin/env python3
"""House rules that a compiler does not check.

1. Program and library texts are Windows-1252: a narrow string literal with non-ASCII characters in the
   program, the library or the platform must carry the _w suffix, which converts it from the UTF-8 source.
2. Every source file is formatted as .clang-format says.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CODE_DIRS = ["platform", "vexofunc", "app", "bench", "tools"]
ALL_DIRS = CODE_DIRS + ["tests", "bench", "tools", "dist"]
EXTENSIONS = {".cpp", ".h"}

TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'                       # comments
    r"|'(?:[^'\\\n]|\\.)*'"                     # character literals
    r'|(?P<prefix>u8|u|U|L|R|u8R|uR|UR|LR)?"(?P<body>(?:[^"\\\n]|\\.)*)"(?P<suffix>_w)?',
    re.S)


def sources(dirs):
    for d in dirs:
        base = ROOT / d
        if base.exists():
            yield from (p for p in sorted(base.rglob("*")) if p.suffix in EXTENSIONS)


def check_literals():
    problems = []
    for path in sources(CODE_DIRS):
        text = path.read_text(encoding="utf-8")
        tokens = list(TOKEN.finditer(text))
        for i, m in enumerate(tokens):
            body = m.group("body")
            if body is None or m.group("prefix") or m.group("suffix"):
                continue
            # Adjacent literals join into one, and a suffix on the last one applies to all of them.
            j = i
            while (j + 1 < len(tokens) and tokens[j + 1].group("body") is not None
                   and text[tokens[j].end():tokens[j + 1].start()].strip() == ""):
                j += 1
            if tokens[j].group("suffix"):
                continue
            if any(ord(c) > 127 for c in body):
                line = text.count("\n", 0, m.start()) + 1
                problems.append(f"{path.relative_to(ROOT)}:{line}: literal with non-ASCII text lacks _w: \"{body}\"")
    return problems


def check_format():
    files = [str(p) for p in sources(ALL_DIRS)]
    result = subprocess.run(["clang-format", "--dry-run", "--Werror", *files], capture_output=True, text=True)
    return [line for line in result.stderr.splitlines() if "error:" in line]


def main():
    problems = check_literals() + check_format()
    for p in problems:
        print(p)
    print(f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
