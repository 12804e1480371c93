#!/usr/bin/env bash
# Installs what the program needs and is missing, builds the program alone
# (no tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh program
bash scripts/build.sh program
exec ./build/app/gavrel "$@"
