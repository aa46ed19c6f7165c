#!/usr/bin/env python3
"""Writes queue_fixture.plist: an offline upload queue of two sheets as Python's plistlib writes a
binary property list (root array, one dictionary per sheet, twenty keys). Run it from this folder;
the output is checked in beside it."""

import plistlib

KEYS = ["Filename", "FolioDef_S", "URL_S", "Empresa_S", "Direccion_S", "Estado_S", "Ciudad_S",
        "Telefono_S", "Celular_S", "Correo_S", "NumSerie_S", "Marca_S", "Modelo_S", "Equpo_S",
        "Preventivo_S", "Correctivo_S", "Diagnostico_S", "Otro_S", "Fecha_S", "Hora_S"]

first = dict(zip(KEYS, [
    "NUV_7-3-2019_9-5", "JP0012", "/data/Documents/NUV_7-3-2019_9-5.pdf", "Acme S.A.",
    "Av. Juárez 10", "Jalisco", "Guadalajara", "3312345678", "3398765432", "compras@acme.mx",
    "SN-001", "HP", "LaserJet 400", "Impresora",
    True, False, True, False, "7:3:2019", "9:5"]))

# Texts left empty on the form stay empty strings, never missing keys.
second = dict(zip(KEYS, [
    "NUV_25-12-2019_14-30", "JP0013", "/data/Documents/NUV_25-12-2019_14-30.pdf", "Ñandú y Cía.",
    "", "", "", "", "", "", "7/B", "", "", "",
    False, False, False, True, "25:12:2019", "14:30"]))
# A key that is not a field is ignored by readers.
second["Extra"] = 1

with open("queue_fixture.plist", "wb") as out:
    plistlib.dump([first, second], out, fmt=plistlib.FMT_BINARY, sort_keys=False)
