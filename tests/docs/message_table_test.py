"""The README's alert and message tables hold what the module can show.

    message_table_test.py README.md alert_texts.h strings.rc

The alert table's quoted parts, taken together, hold every alert text of the
module and nothing else; the message table is the module's message list, row
for row in its order. Answers 0 when they agree, 1 with each difference."""
import re
import sys


def c_strings(text):
    """The string literals of the header's constants, by name, escapes undone."""
    found = {}
    for name, body in re.findall(r'constexpr const char\* (k\w+) =\s*((?:"(?:[^"\\]|\\.)*"\s*)+);', text):
        parts = re.findall(r'"((?:[^"\\]|\\.)*)"', body)
        found[name] = "".join(re.sub(r'\\(.)', r'\1', p) for p in parts)
    return found


def rc_pairs(text):
    """The message list's entries in order, "" read as one quote, in pairs."""
    entries = [e.replace('""', '"') for e in re.findall(r'IDS_ERROR_LIST \+ \d+, "((?:[^"]|"")*)"', text)]
    return list(zip(entries[0::2], entries[1::2]))


def section(readme):
    start = readme.index("### Alerts and error messages")
    end = readme.index("\n### ", start + 1)
    return readme[start:end]


def main(readme_path, texts_path, rc_path):
    failures = []
    part = section(open(readme_path, encoding="utf-8").read())
    texts = c_strings(open(texts_path, encoding="utf-8").read())
    pairs = rc_pairs(open(rc_path, encoding="utf-8").read())
    if not texts or not pairs:
        failures.append("no module texts found: the parser no longer fits the sources")

    lines = part.splitlines()
    alert_rows = [l for l in lines if l.startswith("| ") and not l.startswith("| alert ") and not l.startswith("| code ")]
    code_header = lines.index("| code | message |")
    message_rows = [l for l in lines[code_header + 2:] if l.startswith("| ")]
    alert_rows = [l for l in alert_rows if l not in message_rows]

    # The quoted parts of each alert's first column, escapes undone.
    quoted = []
    for row in alert_rows:
        first = row.split(" | ")[0][2:]
        quoted += [re.sub(r'\\(.)', r'\1', q) for q in re.findall(r'"((?:[^"\\]|\\.)*)"', first)]
    for name, text in sorted(texts.items()):
        if not any(text in q for q in quoted):
            failures.append(f"the alert table lacks {name}: \"{text}\"")
    for q in quoted:
        if not any(q in text for text in texts.values()):
            failures.append(f"the alert table shows \"{q}\", which no alert of the module holds")

    shown = []
    for row in message_rows:
        cells = [c.strip() for c in row.strip("|").split("|")]
        shown.append((cells[0], "|".join(cells[1:]).strip()))
    if shown != pairs:
        for i in range(max(len(shown), len(pairs))):
            have = shown[i] if i < len(shown) else None
            want = pairs[i] if i < len(pairs) else None
            if have != want:
                failures.append(f"message row {i + 1}: the README has {have}, the module {want}")

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(f"{len(texts)} alert texts and {len(pairs)} messages, all in the README")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
