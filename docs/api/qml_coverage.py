#!/usr/bin/env python3
"""Checks the LustrelButton page against what QML sees of the item.

Usage: qml_coverage.py HEADER PAGE

What QML sees is read from the item's header: its Q_PROPERTYs (with their NOTIFY signals), its signals, its
Q_INVOKABLE methods and slots, and the values of its Q_ENUMs. On the page, each property, method, enumeration and
signal has a subsection `\\subsection lustrelbutton-NAME`; a property's NOTIFY signal may instead be named in its
property's subsection as `NAME()`. Each enumeration's subsection names every value as `LustrelButton.VALUE`. A
subsection that names nothing of the item is reported too, so that a removed member leaves no stale entry.
Prints each fault and exits 1 when there is one.
"""

import re
import sys

ANCHOR_PREFIX = "lustrelbutton-"
TYPE_NAME = "LustrelButton"


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def class_body(text):
    """The text of the first class that declares a QML element, from its opening brace to its closing one."""
    start = text.find("QML_NAMED_ELEMENT")
    if start < 0:
        raise SystemExit("qml_coverage: no QML_NAMED_ELEMENT in the header")
    depth, i = 0, text.rfind("{", 0, start)
    for j in range(i, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return text[i + 1 : j]
    raise SystemExit("qml_coverage: the class does not end")


def sections(body):
    """(access, text) for each run of the class body under one access specifier."""
    parts = re.split(r"^\s*(public|protected|private|signals|Q_SIGNALS|public\s+slots|public\s+Q_SLOTS)\s*:",
                     body, flags=re.M)
    yield "private", parts[0]
    for k in range(1, len(parts), 2):
        yield re.sub(r"\s+", " ", parts[k]), parts[k + 1]


def item_api(header_text):
    body = class_body(strip_comments(header_text))
    properties = {}
    for match in re.finditer(r"Q_PROPERTY\((.*?)\)\s*$", body, flags=re.M | re.S):
        words = match.group(1).split()
        notify = words[words.index("NOTIFY") + 1] if "NOTIFY" in words else None
        properties[words[1]] = notify
    signals, methods, enums = set(), set(), {}
    for access, text in sections(body):
        if access in ("signals", "Q_SIGNALS"):
            signals.update(re.findall(r"\b(\w+)\s*\([^;]*\)\s*;", text))
        elif access.endswith("slots") or access.endswith("Q_SLOTS"):
            methods.update(re.findall(r"\b(\w+)\s*\([^;{]*\)\s*(?:const\s*)?[;{]", text))
        if access == "public":
            for match in re.finditer(r"\benum\s+(\w+)\s*\{([^}]*)\}", text):
                if re.search(r"Q_ENUM\(\s*%s\s*\)" % match.group(1), text):
                    enums[match.group(1)] = [v.split("=")[0].strip() for v in match.group(2).split(",") if v.strip()]
    methods.update(re.findall(r"Q_INVOKABLE\s+[\w:<>,\s*&]+?\b(\w+)\s*\(", body))
    return properties, signals, methods, enums


def page_sections(page_text):
    """Subsection anchor name -> its text, up to the next section or subsection."""
    found = {}
    pattern = re.compile(r"^\\(?:sub)?section\s+(\S+)[^\n]*\n", re.M)
    marks = list(pattern.finditer(page_text))
    for k, mark in enumerate(marks):
        end = marks[k + 1].start() if k + 1 < len(marks) else len(page_text)
        if page_text[mark.start() : mark.start() + 11] == "\\subsection":
            found[mark.group(1)] = page_text[mark.end() : end]
    return found


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[2])
    with open(sys.argv[1], encoding="utf-8") as f:
        properties, signals, methods, enums = item_api(f.read())
    with open(sys.argv[2], encoding="utf-8") as f:
        documented = {
            name[len(ANCHOR_PREFIX):]: text
            for name, text in page_sections(f.read()).items()
            if name.startswith(ANCHOR_PREFIX)
        }

    faults = []
    notified = {}
    for name, notify in properties.items():
        if name not in documented:
            faults.append(f"property {name} has no subsection {ANCHOR_PREFIX}{name}")
        elif notify:
            notified.setdefault(notify, []).append(documented[name])
    for name in sorted(signals):
        if name in documented:
            continue
        if not any(f"`{name}()`" in text for text in notified.get(name, [])):
            faults.append(f"signal {name}() has no subsection and is named in no subsection of a property it notifies")
    for name in sorted(methods):
        if name not in documented:
            faults.append(f"method {name}() has no subsection {ANCHOR_PREFIX}{name}")
    for name, values in enums.items():
        if name not in documented:
            faults.append(f"enumeration {name} has no subsection {ANCHOR_PREFIX}{name}")
            continue
        for value in values:
            if f"{TYPE_NAME}.{value}" not in documented[name]:
                faults.append(f"enumeration {name}: value {TYPE_NAME}.{value} is not described")
    known = set(properties) | signals | methods | set(enums)
    for name in sorted(set(documented) - known):
        faults.append(f"subsection {ANCHOR_PREFIX}{name} names nothing QML sees of the item")

    for fault in faults:
        print(f"{sys.argv[2]}: {fault}", file=sys.stderr)
    print(f"qml_coverage: {len(properties)} properties, {len(signals)} signals, {len(methods)} methods, "
          f"{len(enums)} enumerations; {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
