#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly on the fixtures.
# FUZZ_SECONDS sets the time per target (CI: a short smoke run).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVARLO_BUILD_TESTS=OFF -DVARLO_BUILD_FUZZERS=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
# Only the fuzz targets and the core they link: the widgets and programs are not fuzzed.
targets=$(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
# shellcheck disable=SC2086 # one word per target
cmake --build "$build" --target $targets
peers=../shared/testdata/peers
for name in $targets; do
    target=$build/fuzz/$name
    corpus=$(mktemp -d)
    # Seeds: our fixtures and the peer samples.
    find tests/data "$peers" -type f -size -400k -exec cp -t "$corpus" {} + 2>/dev/null || true
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
        -print_final_stats=0 "$corpus" 2>"$corpus.log" || { tail -50 "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
done
