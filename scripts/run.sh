#!/usr/bin/env bash
# Installs what is missing, builds everything, and starts the design program on the
# default installation in data/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/release"
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF
if [ ! -x "$build/bin/Quellix" ]; then
  echo "The design program is not built yet; everything that exists has been built in $build."
  exit 0
fi
exec "$build/bin/Quellix" "$@"
