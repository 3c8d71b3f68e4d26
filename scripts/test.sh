#!/usr/bin/env bash
# Installs what is missing, builds Varlo with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-asan
# The benchmarks are built too (not run), so they keep up with the code they measure.
# ccache makes a rebuild of unchanged sources (another clone, the next run) nearly free.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARLO_SANITIZE=ON -DVARLO_BUILD_BENCH=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# A private PulseAudio with a null sink gives the real audio back end's test an output to play
# into instead of skipping; it ends with the run.
if command -v pulseaudio >/dev/null; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    if pulseaudio -D --exit-idle-time=-1 -n --load=module-null-sink \
        --load=module-native-protocol-unix 2>/dev/null; then
        trap 'pulseaudio --kill 2>/dev/null || true' EXIT
    fi
fi
# The parsers' fuzz targets run briefly on the fixtures first, so CTest's summary closes the run.
bash scripts/fuzz-smoke.sh
ctest --test-dir "$build" --output-on-failure --timeout 600 -j2
