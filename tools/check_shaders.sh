#!/usr/bin/env bash
# Compiles both stages of every embedded shader file offline with glslang, in
# the form the program prepares them (version line first, then VERTEX or
# FRAGMENT and PARAMETER_UNIFORM); needs Debian's glslang-tools.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src/render/shaders"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while IFS= read -r file; do
  for stage in vert frag; do
    define=VERTEX
    [ "$stage" = frag ] && define=FRAGMENT
    # The first version line moves to the top and leaves an empty line behind.
    awk -v define="$define" '
      !seen && $1 == "#version" { version = $0; seen = 1; body = body "\n"; next }
      { body = body $0 "\n" }
      END {
        if (!seen) version = "#version 130"
        sub(/^[ \t\r]+/, "", version); sub(/[ \t\r]+$/, "", version)
        printf "%s\n#define %s\n#define PARAMETER_UNIFORM\n#line 1\n%s", version, define, body
      }' "$file" > "$work/shader.$stage"
    if ! out=$(glslangValidator -S "$stage" "$work/shader.$stage" 2>&1); then
      echo "${file#"$root"/} ($stage):"
      echo "$out"
      status=1
    fi
  done
done < <(find "$root" -name '*.glsl' | sort)
[ "$status" = 0 ] && echo "all stages compile"
exit $status
