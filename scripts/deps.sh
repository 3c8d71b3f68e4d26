#!/usr/bin/env bash
# Installs what building, running and testing Varlo needs on Debian 12.
set -euo pipefail
packages=(
    build-essential cmake ninja-build clang pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6sql6-sqlite libgl-dev zlib1g-dev
    # the player's back end decodes through GStreamer (libav for WMA); the real-back-end test
    # plays into a private PulseAudio null sink
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav pulseaudio
    # fixture tools and peers our interoperability tests compare against
    python3 python3-mutagen ffmpeg lame vorbis-tools
    # looking at the program as a user would
    xvfb xdotool
    # the benchmark that shows a cached listing opens no audio file
    strace
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
