#!/usr/bin/env bash
# The rules stay plain, deterministic C++. Qt belongs to the adapters, the windows and main.cpp
# only; the wall clock, the C library's random numbers, <random>, exit and getenv belong to the
# platform's adapters too (the rules reach them through the seams in src/platform/).
# The folders are layers that depend one way: a file includes headers of its own folder and of the
# folders below it, never above (common <- platform <- data <- audio <- net <- game <- lobby <- app).
# Usage: check-qt-includes.sh [source folder]   (default: the repository's src)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

# Files that may reach the system directly.
allowed() {
  local rel=${1#"$root"/}
  case $rel in
  platform/qt/* | app/main.cpp | */Wnd*.h | */Wnd*.cpp) return 0 ;;
  esac
  return 1
}
# (The native file adapter only reads files: it is held to these rules like the core.)

failed=0
report() {
  echo "$1"
  echo "$2"
  failed=1
}

files=$(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

bad_qt=""
bad_sys=""
for f in $files; do
  if allowed "$f"; then
    continue
  fi
  # Comments are left out, so that a note about the clock is no offence.
  hits=$(perl -ne '
    s{//.*}{};
    print "$ARGV:$.: $_" if m{#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)};
  ' "$f")
  [ -n "$hits" ] && bad_qt+="$hits"$'\n'
  hits=$(perl -ne '
    s{//.*}{};
    print "$ARGV:$.: $_" if
      m{#\s*include\s*<(random|chrono|ctime|time\.h|sys/time\.h)>} ||
      m{\b(random_device|mt19937(_64)?|default_random_engine|system_clock|steady_clock|high_resolution_clock)\b} ||
      m{(^|[^\w.>:]|std::)(rand|srand|rand_r|random|time|clock|gettimeofday|clock_gettime|exit|_Exit|quick_exit|getenv|secure_getenv)\s*\(};
  ' "$f")
  [ -n "$hits" ] && bad_sys+="$hits"$'\n'
done

# The layers, lowest first; a folder may include its own headers and those of the folders before it.
layers=(common platform data audio net game lobby app)
rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}
bad_layer=""
for f in $files; do
  rel=${f#"$root"/}
  own=$(rank "${rel%%/*}")
  [ "$own" -ge 0 ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    included=$(echo "$hit" | sed -E 's|.*#\s*include\s*"([a-z]+)/.*|\1|')
    theirs=$(rank "$included")
    if [ "$theirs" -gt "$own" ]; then
      bad_layer+="$f: ${rel%%/*} includes $included: $hit"$'\n'
    fi
  done < <(perl -ne 's{//.*}{}; print "$.: $_" if m{#\s*include\s*"[a-z]+/}' "$f")
done

# The whole set of seams is for the program object, main.cpp and the adapters that build it; every
# other class takes the seams it uses.
bad_bundle=""
for f in $files; do
  rel=${f#"$root"/}
  case $rel in
  app/Program.h | app/Program.cpp | app/main.cpp | platform/Platform.h | platform/qt/* | platform/sim/*) continue ;;
  esac
  hits=$(perl -ne 's{//.*}{}; print "$ARGV:$.: $_" if m{#\s*include\s*"platform/Platform\.h"}' "$f")
  [ -n "$hits" ] && bad_bundle+="$hits"$'\n'
done

if [ -n "$bad_layer" ]; then
  report "A folder includes a folder above it (the layers are ${layers[*]}, lowest first):" \
    "$bad_layer"
fi
if [ -n "$bad_bundle" ]; then
  report "The whole Platform reached outside the program object and main.cpp:" "$bad_bundle"
fi
if [ -n "$bad_qt" ]; then
  report "Qt included outside the adapters, the windows and main.cpp:" "$bad_qt"
fi
if [ -n "$bad_sys" ]; then
  report "The clock, random numbers, exit or getenv used outside the adapters (use the seams):" \
    "$bad_sys"
fi
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "Qt, the clock, random numbers, exit and getenv appear only where they belong, and the" \
  "folders depend one way; only the program object sees the whole Platform."
