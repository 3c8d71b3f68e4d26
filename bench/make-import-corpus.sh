#!/bin/sh
# Trees for export-import-bench: DIR/many holds 100,000 empty ".mp3" files in 1,000 folders
# (the dry-run reads names only), DIR/big about SIZE_MB of random data in 4 MB files below
# 8 folders (default 1024 MB).
set -eu
dir=${1:?usage: make-import-corpus.sh DIR [SIZE_MB]}
size_mb=${2:-1024}
mkdir -p "$dir/many" "$dir/big"
for folder in $(seq 0 999); do
    mkdir -p "$dir/many/f$folder"
    (cd "$dir/many/f$folder" && seq 0 99 | sed 's/$/.mp3/' | xargs touch)
done
files=$((size_mb / 4))
i=0
while [ "$i" -lt "$files" ]; do
    sub="$dir/big/Album $((i % 8))"
    mkdir -p "$sub"
    head -c 4194304 /dev/urandom > "$sub/track $i.mp3"
    i=$((i + 1))
done
