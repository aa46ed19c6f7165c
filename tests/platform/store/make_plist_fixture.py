#!/usr/bin/env python3
"""Writes plist_fixture.plist: a binary property list made by Python's own plistlib, so the tests
read what a standard reader writes. Run it from this folder; the output is checked in beside it."""

import datetime
import plistlib

value = {
    "texto": "Servicio técnico",
    "acentos": "Ñuño Álvarez, Mérida",
    "vacio": "",
    "verdadero": True,
    "falso": False,
    "cero": 0,
    "pequeno": 7,
    "negativo": -42,
    "grande": 2**40 + 3,
    "real": 3.25,
    "datos": bytes([0, 1, 2, 0xFE, 0xFF]),
    "fecha": datetime.datetime(2019, 3, 7, 9, 5, 0),
    "lista": ["uno", 2, False, {"clave": "valor"}],
    "listaVacia": [],
    "diccionario": {"Equpo_S": "Impresora", "Diagnostico_S": True},
}

with open("plist_fixture.plist", "wb") as out:
    plistlib.dump(value, out, fmt=plistlib.FMT_BINARY, sort_keys=False)
