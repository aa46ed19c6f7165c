#!/usr/bin/env python3
"""Writes the property-list corpus beside this script: seeds (well-formed files as a standard writer
makes them, which the fuzz run mutates) and hostile files, each small and showing one way a file on
the device once crashed, hung or blocked the user-defaults store. Run it from this folder; the
output is checked in beside it."""

import datetime
import plistlib
import struct


def bplist(objects, top=0, ref_size=None, offset_size=None):
    """objects: list of callables ref_bytes -> bytes (the encoded object, given a function that
    encodes a reference)."""
    n = len(objects)
    ref_size = ref_size or (1 if n < 256 else 2 if n < 65536 else 3)
    ref = lambda i: i.to_bytes(ref_size, "big")
    body = b"bplist00"
    offsets = []
    for make in objects:
        offsets.append(len(body))
        body += make(ref)
    offset_size = offset_size or (1 if len(body) < 256 else 2 if len(body) < 65536 else 3)
    table_at = len(body)
    for o in offsets:
        body += o.to_bytes(offset_size, "big")
    body += bytes(6) + bytes([offset_size, ref_size]) + struct.pack(">QQQ", n, top, table_at)
    return body


def count(marker, n):
    if n < 15:
        return bytes([marker | n])
    return bytes([marker | 0x0F, 0x12]) + n.to_bytes(4, "big")


def ascii(text):
    return lambda ref: count(0x50, len(text)) + text


def utf16(text):
    data = text.encode("utf-16-be")
    return lambda ref: count(0x60, len(data) // 2) + data


def array(*items):
    return lambda ref: count(0xA0, len(items)) + b"".join(ref(i) for i in items)


def dict_(pairs):
    return lambda ref: count(0xD0, len(pairs)) + b"".join(ref(k) for k, _ in pairs) + b"".join(
        ref(v) for _, v in pairs)


def raw(data):
    return lambda ref: data


files = {}

# A key holding a NUL character: in UTF-16 the library asserts while reading it; in ASCII it cuts
# the key short, so two keys could become one.
files["key_with_nul"] = bplist([dict_([(1, 2)]), utf16("Empresa\0S"), ascii(b"Acme")])
files["ascii_key_with_nul"] = bplist([dict_([(1, 2)]), ascii(b"Empresa\0S"), ascii(b"Acme")])

# 100,000 nested one-element arrays: the library recurses once per level.
depth = 100000
files["nested_arrays"] = bplist([array(i + 1) for i in range(depth)] + [array()])

# Ten levels of ten references each to the level below: ten thousand million objects once the
# references are expanded, from a file of about a hundred and forty bytes.
levels, fanout = 10, 10
files["shared_references"] = bplist(
    [array(*([i + 1] * fanout)) for i in range(levels)] + [ascii(b"x")])

# A date at the edge of the 64-bit range: it decoded through an overflowing negation into a value
# that could never be written back, so every later save failed. A date past 32-bit seconds came back
# as another date.
files["date_at_integer_edge"] = bplist(
    [dict_([(1, 2)]), ascii(b"fecha"), raw(b"\x33" + struct.pack(">d", 9223372036854775808.0))])
files["date_past_32_bits"] = bplist(
    [dict_([(1, 2)]), ascii(b"fecha"), raw(b"\x33" + struct.pack(">d", 3e9))])

# An integer that needs more than 64 bits.
files["integer_beyond_64_bits"] = bplist(
    [dict_([(1, 2)]), ascii(b"n"), raw(b"\x14" + (2**64 + 5).to_bytes(16, "big"))])

# A dictionary key that is a number.
files["key_not_text"] = bplist([dict_([(1, 2)]), raw(b"\x10\x07"), ascii(b"Acme")])

# An array that refers to itself.
files["self_reference"] = bplist([array(0)])

# An object offset pointing into the offset table.
good = bplist([dict_([(1, 2)]), ascii(b"a"), ascii(b"b")])
table_at = struct.unpack(">Q", good[-8:])[0]
files["offset_into_table"] = good[:table_at + 2] + bytes([table_at]) + good[table_at + 3:]

# Seeds: every kind the store keeps, text in both encodings, shared values, wide integers.
seed = {
    "Empresa_S": "Acme S.A.",
    "Nombre_S": "Ñuño Álvarez — técnico ✓",
    "vacio": "",
    "Diagnostico_S": True,
    "falso": False,
    "numeros": [0, 7, -42, 255, 65535, 2**31, -2**31, 2**40 + 3, 2**63 - 1, -2**63],
    "real": -0.125,
    "datos": bytes(range(40)),
    "fechas": [datetime.datetime(2019, 3, 7, 9, 5), datetime.datetime(1999, 1, 2, 3, 4, 5)],
    "repetido": ["igual"] * 20,
    "anidado": {"a": [{"b": [{"c": "d"}]}], "e": {}},
    "historial": [{"Filename": "NUV_%d" % i, "n": i} for i in range(20)],
}
files["seed_defaults"] = plistlib.dumps(seed, fmt=plistlib.FMT_BINARY, sort_keys=False)
files["seed_small"] = plistlib.dumps({"k": "v", "t": True}, fmt=plistlib.FMT_BINARY)
files["seed_array_root"] = plistlib.dumps(["uno", 2, 3.5, b"\x00"], fmt=plistlib.FMT_BINARY)

for name, data in files.items():
    with open(name + ".plist", "wb") as out:
        out.write(data)
