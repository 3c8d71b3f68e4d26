#!/usr/bin/env bash
# Makes the large-file corpus: N copies (default 500) of a 3-minute 128 kbit/s MP3 whose ID3v2
# tag holds a cover picture of 100-200 KB, in DIR/cover.
# usage: bench/make-cover-corpus.sh DIR [N]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: make-cover-corpus.sh DIR [N]}
count=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=180" -c:a libmp3lame -b:a 128k \
    "$work/audio.mp3"
# Noise compresses badly, so a small frame gives a cover of the wanted size.
ffmpeg -v error -f lavfi -i "nullsrc=s=400x400,geq=random(1)*255:128:128" -frames:v 1 \
    -q:v 2 "$work/cover.jpg"
ffmpeg -v error -i "$work/audio.mp3" -i "$work/cover.jpg" -map 0 -map 1 -c copy \
    -id3v2_version 3 -metadata title="Cover test" -metadata artist="Someone" \
    -metadata album="Benchmark album" -metadata:s:v comment="Cover (front)" "$work/tagged.mp3"
mkdir -p "$dir/cover"
for i in $(seq -w 1 "$count"); do
    cp "$work/tagged.mp3" "$dir/cover/track$i.mp3"
done
echo "corpus: $count files of $(stat -c %s "$work/tagged.mp3") bytes (cover $(stat -c %s \
    "$work/cover.jpg") bytes) in $dir/cover"
