#!/usr/bin/env python3
"""Writes the language list of the tag editors from Debian's iso-codes ISO 639-2 data.

One line per language: the three-letter code ID3v2 files use (the bibliographic form where
ISO 639-2 has two), blanks, the English name. The reserved range qaa-qtz is left out.

usage: gen_iso639.py [/usr/share/iso-codes/json/iso_639-2.json] > src/editors/iso639.txt
"""
import json
import sys

source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/iso-codes/json/iso_639-2.json"
with open(source, encoding="utf-8") as f:
    entries = json.load(f)["639-2"]

lines = []
for entry in entries:
    code = entry.get("bibliographic", entry["alpha_3"])
    if "qaa" <= code <= "qtz":
        continue
    lines.append(f"{code}  {entry['name']}")
sys.stdout.write("\n".join(lines) + "\n")
