#!/usr/bin/env bash
# Bytes read from the audio files per file: runs a reader under strace and adds up what
# read() and pread64() returned on the descriptors opened on files below DIR.
# usage: bench/bytes-read.sh DIR COMMAND...   (DIR: the folder whose files count)
set -euo pipefail
dir=$(realpath "${1:?usage: bytes-read.sh DIR COMMAND...}")
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
strace -f -qq -e trace=openat,read,pread64,close -o "$log" "$@" >/dev/null 2>&1 || true
python3 - "$dir/" "$log" <<'PY'
import re, sys
folder, log = sys.argv[1], sys.argv[2]
opened, files, total, calls = set(), 0, 0, 0
for line in open(log, errors="replace"):
    pid, _, rest = line.partition(" ")
    result = rest.rsplit("= ", 1)[-1].split()[0] if "= " in rest else "-1"
    call = re.match(r"\s*(\w+)\((-?\d+)?", rest)
    if not call or not result.lstrip("-").isdigit():
        continue
    name, value = call.group(1), int(result)
    if name == "openat" and '"' + folder in rest and value >= 0:
        opened.add((pid, value)); files += 1
    elif name in ("read", "pread64") and (pid, int(call.group(2))) in opened:
        total += max(value, 0); calls += 1
    elif name == "close" and call.group(2):
        opened.discard((pid, int(call.group(2))))
if files:
    print(f"{files} files opened, {total / files:.0f} bytes and {calls / files:.1f} reads per file")
else:
    print("no file opened")
PY
