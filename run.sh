#!/usr/bin/env bash
# Sets up what is missing, builds the program and runs it with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
deps=$("$here/tools/setup-deps.sh")
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBORKWIN_DEPS_DIR="$deps" >/dev/null
cmake --build "$here/build/release" --target borkwin >/dev/null
exec "$here/build/release/borkwin" "$@"
