#!/usr/bin/env bash
# Builds rallybrawl-server as an earlier commit of this repository had it, for the rolling upgrade
# test (servers of that release beside one of this), and prints the binary's path.
#   old_server.sh COMMIT SOURCE_DIR OUT_DIR
# Builds once: an existing OUT_DIR/rallybrawl-server is kept. Without the commit in SOURCE_DIR's
# history (a shallow clone) it prints why and builds nothing; the test is then skipped.
set -euo pipefail
commit=$1
source=$2
out=$3
binary=$out/rallybrawl-server
if [ -x "$binary" ]; then echo "$binary"; exit 0; fi
if ! git -C "$source" cat-file -e "$commit^{commit}" 2>/dev/null; then
  echo "old_server.sh: commit $commit is not in $source's history; the rolling upgrade test will be skipped"
  exit 0
fi
rm -rf "$out"
mkdir -p "$out/src"
git -C "$source" archive "$commit" | tar -x -C "$out/src"
cmake -S "$out/src" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRB_BUILD_TESTS=OFF -DRB_BUILD_BENCH=OFF >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/build" --target rallybrawl-server -j"${RB_OLD_SERVER_JOBS:-4}" >"$out/build.log" 2>&1 \
  || { tail -50 "$out/build.log" >&2; exit 1; }
cp "$out/build/rallybrawl-server" "$binary"
rm -rf "$out/src" "$out/build"
echo "$binary"
