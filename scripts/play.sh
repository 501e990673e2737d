#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game in a
# window. Extra arguments go to the game (for example --device phone).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target hidden-atlas
exec build/release/hidden-atlas "$@"
