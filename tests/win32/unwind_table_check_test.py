#!/usr/bin/env python3
"""The check of the 32-bit module's unwind table (cmake/unwind_table_check.py)
passes the module as built and fails each copy of it broken the way a link
that dropped too much would break it, naming the function that lost its
entry.

    unwind_table_check_test.py CHECKER MODULE LINK-DIR

LINK-DIR is where mingw-gc-link.sh left the link's map and the full link.
"""
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile

checker_path, module, link_dir = sys.argv[1:4]
spec = importlib.util.spec_from_file_location("unwind_table_check", checker_path)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

link_map = os.path.join(link_dir, "map")
full = [os.path.join(link_dir, "full.aip"), os.path.join(link_dir, "full.map")]


def run(image):
    result = subprocess.run([sys.executable, checker_path, image, link_map] + full, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


link = check.Link(module, link_map)


def entry_of(section_name, owner_ending):
    """Where the entry of a function kept is in the file, and its section."""
    for (key, offset), address in sorted(link.entry_addresses.items()):
        section = link.kept_code[key]
        if section.name == section_name and section.owner.endswith(owner_ending) and offset == 0:
            return link.image.file_offset(address, 16), section
    raise SystemExit(f"FAIL: no entry for {section_name} of {owner_ending} in the module")


def hide(data, at):
    """The entry's CIE pointer made 0: the unwinder takes it for a CIE and skips it."""
    struct.pack_into("<I", data, at + 4, 0)


def end_table(data, at):
    """A zero length at the entry: the unwinder's table ends there."""
    struct.pack_into("<I", data, at, 0)


def shorten(data, at):
    """The entry's code range one byte short of its function's end (the
    range a 4-byte field after the 4-byte start, as this toolchain writes it)."""
    pc_range = struct.unpack_from("<I", data, at + 12)[0]
    if pc_range == 0 or pc_range > 0x100000:
        raise SystemExit(f"FAIL: 0x{pc_range:x} at 0x{at + 12:x} is no code range")
    struct.pack_into("<I", data, at + 12, pc_range - 1)


DISPATCH = ".text$_ZN7fenwarp8DispatchEPKcS1_Pv"
PLUGIN_MAIN = "libfenwarp_plugin_product.a(plugin_main.cpp.obj)"
# What is broken, where, and what the check must say about it.
cases = [
    ("the entry of the dispatch that catches every handler's exception unread", hide, DISPATCH, PLUGIN_MAIN,
     "unwind entry (range"),
    ("a string member's entry unread", hide, ".text$_ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_createERjj",
     "libstdc++.a(string-inst.o)", "unwind entry (range"),
    ("the table ended early", end_table, DISPATCH, PLUGIN_MAIN, "is missing or differs"),
    ("an entry's range cut short", shorten, DISPATCH, PLUGIN_MAIN, "is missing or differs"),
]

failures = 0
code, output = run(module)
if code != 0:
    print(f"FAIL: the module as built does not pass:\n{output}")
    failures += 1

with open(module, "rb") as f:
    original = f.read()
with tempfile.TemporaryDirectory() as work:
    for name, damage, section_name, owner, expected in cases:
        at, section = entry_of(section_name, owner)
        data = bytearray(original)
        damage(data, at)
        broken = os.path.join(work, "broken.aip")
        with open(broken, "wb") as f:
            f.write(data)
        code, output = run(broken)
        if code != 1 or expected not in output or str(section) not in output:
            print(f"FAIL: {name}: the check answered {code}, without \"{expected}\" for {section}:\n{output}")
            failures += 1
        else:
            print(f"ok: {name}: {output.splitlines()[0]}")

sys.exit(1 if failures else 0)
