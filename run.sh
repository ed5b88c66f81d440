#!/usr/bin/env bash
# Installs what is missing, builds a Release, installs it as the distribution
# folder and starts the application through its launcher.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
cmake --install build --prefix dist/Sorvane_v1.0 >/dev/null
exec dist/Sorvane_v1.0/launcher
