#!/bin/sh
# Copies DIR/big (make-import-corpus.sh) with `cp -r` followed by `sync`, then with the import
# run (complete structure, each file flushed before its rename) followed by `sync`, into
# fresh folders on the same disk, and prints both wall times.
set -eu
dir=${1:?usage: import-copy-bench.sh DIR [BENCH_BINARY]}
bench=${2:-build-rel/bench/export-import-bench}
out=$(mktemp -d "$dir/out.XXXXXX")
sync
start=$(date +%s.%N)
cp -r "$dir/big" "$out/cp"
sync
end=$(date +%s.%N)
echo "cp -r + sync: $(echo "$end - $start" | bc) s"
rm -rf "$out/cp"
sync
mkdir "$out/import"
start=$(date +%s.%N)
QT_QPA_PLATFORM=offscreen "$bench" import-copy "$dir/big" "$out/import"
sync
end=$(date +%s.%N)
echo "import + sync: $(echo "$end - $start" | bc) s"
rm -rf "$out"
