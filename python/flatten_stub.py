"""Rewrites sip's stub of the module so that it shows the names where Python finds them.

The C++ namespace lustrel is a class in sip's stub; the module moves its names up when it loads
(sip/lustrel.sip), so the stub does the same: the namespace's body moves one level out.
"""
import re
import sys

path = sys.argv[1]
with open(path, encoding="utf-8") as file:
    lines = file.read().split("\n")

out = []
inside = False
for line in lines:
    if re.match(r"^class lustrel\(", line):
        inside = True
        continue
    if inside and line and not line.startswith(" "):
        inside = False
    if inside:
        line = line[4:] if line.startswith("    ") else line
        line = line.replace("lustrel.Button", "Button")
    out.append(line)

# sip writes os.PathLike from a type hint without importing os.
if any("os.PathLike" in line for line in out) and "import os" not in out:
    out.insert(out.index("import typing") + 1, "import os")

with open(path, "w", encoding="utf-8") as file:
    file.write("\n".join(out))
