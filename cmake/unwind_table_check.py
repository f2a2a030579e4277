#!/usr/bin/env python3
"""Proves that a 32-bit module linked by mingw-gc-link.sh can unwind through
every function it kept, exactly as the linker's own link of the same objects
can.

    unwind_table_check.py MODULE MAP FULL-MODULE FULL-MAP

MODULE and MAP are the module and the link map of the link that dropped
unused functions with their unwind entries; FULL-MODULE and FULL-MAP those
of a link of the same command with the linker's own script, which keeps
every entry. Both tables are read as the runtime's unwinder reads them: from
the start marker of crtbegin.o to the first zero length. Each entry (FDE) is
placed by the input section its code range falls in (object file and section
name, the same in both links) and its offset there. The check fails when

- the table is malformed, or an input section of the unwind table lies
  outside the part the unwinder reads;
- an entry's code range is not inside one input section that was kept, or
  two entries overlap;
- a function kept has an entry in the full link that it lacks here, or an
  entry that differs: code range, call-frame instructions, the common entry
  (CIE) it belongs to, its personality routine or its exception table (LSDA)
  by input section and offset.

Exit status 0 when the module passes, 1 with one line per fault otherwise.
"""
import re
import struct
import sys

# Pointer encodings of the DWARF exception-handling tables.
DW_EH_PE_omit = 0xFF
DW_EH_PE_indirect = 0x80
DW_EH_PE_pcrel = 0x10
FORMATS = {0x00: "<I", 0x02: "<H", 0x03: "<I", 0x0A: "<h", 0x0B: "<i"}


class InputSection:
    def __init__(self, output, name, address, size, owner):
        self.output, self.name, self.address, self.size, self.owner = output, name, address, size, owner

    @property
    def key(self):
        return (self.owner, self.name)

    def __str__(self):
        return f"{self.name} of {self.owner}"


def read_map(path):
    """The input sections the link placed, from its map (GNU ld's format)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    start = lines.index("Linker script and memory map")
    sections, output, pending = [], None, None
    for line in lines[start + 1:]:
        heading = re.match(r"^(\.\S+)(\s|$)", line)
        if heading:
            output, pending = heading.group(1), None
            continue
        alone = re.match(r"^ (\.\S+)$", line)
        if alone:
            pending = alone.group(1)
            continue
        placed = re.match(r"^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if placed and (placed.group(1) or pending):
            name = placed.group(1) or pending
            sections.append(InputSection(output, name, int(placed.group(2), 16), int(placed.group(3), 16),
                                         placed.group(4).strip()))
        pending = None
    return sections


class Image:
    """A PE image's sections, read by virtual address."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: not a PE image")
        count = struct.unpack_from("<H", self.data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", self.data, pe + 20)[0]
        optional = pe + 24
        if struct.unpack_from("<H", self.data, optional)[0] != 0x10B:
            raise ValueError(f"{path}: not a 32-bit image")
        self.base = struct.unpack_from("<I", self.data, optional + 28)[0]
        self.sections = []
        for i in range(count):
            header = optional + optional_size + 40 * i
            virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", self.data, header + 8)
            self.sections.append((self.base + rva, max(virtual_size, raw_size), raw, raw_size))

    def file_offset(self, address, size):
        """Where `size` bytes at `address` are in the file, or None for uninitialised data."""
        for start, length, raw, raw_size in self.sections:
            if start <= address and address + size <= start + length:
                offset = address - start
                return raw + offset if offset + size <= raw_size else None
        raise ValueError(f"0x{address:x}: outside the image")

    def read(self, address, size):
        offset = self.file_offset(address, size)
        return bytes(size) if offset is None else self.data[offset:offset + size]


class Reader:
    def __init__(self, image, address):
        self.image, self.address = image, address

    def fixed(self, fmt):
        size = struct.calcsize(fmt)
        value = struct.unpack(fmt, self.image.read(self.address, size))[0]
        self.address += size
        return value

    def leb(self, signed):
        value, shift = 0, 0
        while True:
            byte = self.fixed("<B")
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                break
        if signed and byte & 0x40:
            value -= 1 << shift
        return value

    def string(self):
        text = b""
        while (c := self.fixed("<B")) != 0:
            text += bytes([c])
        return text.decode("ascii")

    def pointer(self, encoding):
        """An encoded pointer as an address (or a plain count without pcrel)."""
        if encoding == DW_EH_PE_omit:
            return None
        here = self.address
        if encoding & 0x0F == 0x01:
            value = self.leb(False)
        elif encoding & 0x0F == 0x09:
            value = self.leb(True)
        elif encoding & 0x0F in FORMATS:
            value = self.fixed(FORMATS[encoding & 0x0F])
        else:
            raise ValueError(f"pointer encoding 0x{encoding:02x} at 0x{here:x}")
        application = encoding & 0x70
        if application == DW_EH_PE_pcrel:
            value = (value + here) & 0xFFFFFFFF
        elif application != 0:
            raise ValueError(f"pointer encoding 0x{encoding:02x} at 0x{here:x}")
        if encoding & DW_EH_PE_indirect:
            value = struct.unpack("<I", self.image.read(value, 4))[0]
        return value


class Link:
    """One link: its input sections and the unwind table its unwinder reads."""

    def __init__(self, module, map_path):
        self.sections = read_map(map_path)
        self.image = Image(module)
        self.faults = []
        self.by_address = sorted((s for s in self.sections if s.size > 0), key=lambda s: s.address)
        self.kept_code = {}
        for s in self.sections:
            if s.output == ".text" and s.size > 0:
                if s.key in self.kept_code:
                    self.faults.append(f"two input sections of code are {s}: they cannot be told apart")
                self.kept_code[s.key] = s
        self.entries = {}  # input section key -> list of entry descriptions
        self.entry_addresses = {}  # (input section key, offset) -> where the entry is in the table
        self.read_table()

    def place(self, address):
        """(input section, offset) holding an address, or None."""
        low, high = 0, len(self.by_address)
        while low < high:
            middle = (low + high) // 2
            if self.by_address[middle].address <= address:
                low = middle + 1
            else:
                high = middle
        if low == 0:
            return None
        section = self.by_address[low - 1]
        if address < section.address + section.size:
            return section, address - section.address
        return None

    def where(self, address):
        placed = self.place(address)
        if placed is None:
            return None if address in (None, 0) else ("nowhere", address)
        return (placed[0].key, placed[1])

    def read_table(self):
        tables = [s for s in self.sections if s.output == ".eh_frame" and s.name.startswith(".eh_frame")]
        begin = next((s for s in tables if s.owner.endswith("crtbegin.o")), None)
        end = next((s for s in tables if s.owner.endswith("crtend.o")), None)
        if begin is None or end is None:
            self.faults.append("no unwind table between crtbegin.o and crtend.o")
            return
        address, cies, ranges = begin.address, {}, []
        while True:
            length = struct.unpack("<I", self.image.read(address, 4))[0]
            if length == 0:
                break
            if length == 0xFFFFFFFF:
                self.faults.append(f"0x{address:x}: 64-bit entry length")
                return
            body = Reader(self.image, address + 4)
            limit = address + 4 + length
            cie_id = body.fixed("<I")
            if cie_id == 0:
                # Read, as by the unwinder, only when an entry names it.
                cies[address] = None
            else:
                cie_address = body.address - 4 - cie_id
                if cie_address not in cies:
                    self.faults.append(f"0x{address:x}: entry's CIE at 0x{cie_address:x} is not a CIE before it")
                else:
                    if cies[cie_address] is None:
                        cies[cie_address] = self.read_cie(cie_address)
                    ranges.append(self.read_fde(address, body, limit, cies[cie_address]))
            address = limit
        terminator = address
        if not end.address <= terminator < end.address + end.size:
            self.faults.append(f"the table ends at 0x{terminator:x}, not in crtend.o's part of it")
        # Before the start marker only the C start-up's own entries (it is
        # linked first); crtend.o's entries follow its end marker.
        for s in tables:
            read = begin.address <= s.address and s.address + s.size <= terminator
            if s.size and s is not end and not read and s.address + s.size > begin.address:
                self.faults.append(f"{s} lies after the end of the table: the unwinder never reads it")
        ranges.sort()
        for (start, stop, first), (next_start, _, second) in zip(ranges, ranges[1:]):
            if next_start < stop:
                self.faults.append(f"entries overlap: {first} and {second}")

    def read_cie(self, address):
        limit = address + 4 + struct.unpack("<I", self.image.read(address, 4))[0]
        body = Reader(self.image, address + 8)
        version = body.fixed("<B")
        augmentation = body.string()
        code_align = body.leb(False)
        data_align = body.leb(True)
        return_register = body.fixed("<B") if version == 1 else body.leb(False)
        fde_encoding, lsda_encoding, personality = 0, DW_EH_PE_omit, None
        if augmentation.startswith("z"):
            body.leb(False)
            for c in augmentation[1:]:
                if c == "R":
                    fde_encoding = body.fixed("<B")
                elif c == "L":
                    lsda_encoding = body.fixed("<B")
                elif c == "P":
                    personality = self.where(body.pointer(body.fixed("<B")))
                elif c != "S":
                    raise ValueError(f"CIE augmentation {augmentation!r}")
        instructions = self.image.read(body.address, limit - body.address)
        signature = (version, augmentation, code_align, data_align, return_register, fde_encoding, lsda_encoding,
                     personality, instructions)
        return signature, augmentation, fde_encoding, lsda_encoding

    def read_fde(self, address, body, limit, cie):
        signature, augmentation, fde_encoding, lsda_encoding = cie
        pc_begin = body.pointer(fde_encoding)
        pc_range = body.pointer(fde_encoding & 0x0F)
        lsda = None
        if augmentation.startswith("z"):
            data_length = body.leb(False)
            after = body.address + data_length
            if "L" in augmentation:
                lsda = self.where(body.pointer(lsda_encoding))
            body.address = after
        instructions = self.image.read(body.address, limit - body.address)
        label = f"entry at 0x{address:x} for 0x{pc_begin:x}+0x{pc_range:x}"
        placed = self.place(pc_begin)
        if placed is None or placed[0].key not in self.kept_code:
            self.faults.append(f"{label}: its code is in no input section of code kept")
        else:
            section, offset = placed
            label = f"entry for {section}+0x{offset:x}"
            if offset + pc_range > section.size:
                self.faults.append(f"{label}: its range 0x{pc_range:x} runs past the section's end")
            self.entries.setdefault(section.key, []).append((offset, pc_range, signature, lsda, instructions))
            self.entry_addresses[(section.key, offset)] = address
        return pc_begin, pc_begin + pc_range, label


def compare(link, full):
    faults = [f"full link: {fault}" for fault in full.faults] + link.faults
    for key, section in sorted(link.kept_code.items()):
        if key not in full.kept_code:
            faults.append(f"{section} is kept here but not in the full link")
            continue
        mine = sorted(link.entries.get(key, []), key=lambda e: e[:2])
        theirs = sorted(full.entries.get(key, []), key=lambda e: e[:2])
        if mine == theirs:
            continue
        for entry in theirs:
            if entry not in mine:
                faults.append(f"{section}+0x{entry[0]:x}: its unwind entry (range 0x{entry[1]:x}) is missing or differs")
        for entry in mine:
            if entry not in theirs:
                faults.append(f"{section}+0x{entry[0]:x}: an unwind entry the full link does not have")
    return faults


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    link, full = Link(argv[1], argv[2]), Link(argv[3], argv[4])
    faults = compare(link, full)
    for fault in faults:
        print(f"unwind table of {argv[1]}: {fault}", file=sys.stderr)
    if faults:
        return 1
    count = sum(len(entries) for entries in link.entries.values())
    print(f"unwind table: {count} entries for {len(link.kept_code)} input sections of code, "
          f"each as in the full link ({sum(len(e) for e in full.entries.values())} entries)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
