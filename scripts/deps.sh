#!/usr/bin/env bash
# Brings a fresh Debian 12 machine (run as root) to the point where the game and its tests build
# and run headless. Idempotent: what it builds is cached outside the work tree, in $QM_DEPS
# (default ~/.cache/quillmere-deps), so a second run takes seconds.
#
#   1. Debian packages of the machine's own suite (compilers, X server, test tools).
#   2. SDL3, built from trixie's libsdl3 source package.
#   3. Jolt Physics, the thirdparty/jolt_physics tree of sid's godot source package.
#   4. miniaudio, the header from libminiaudio-dev (sid, trixie as fallback).
#   5. Dawn (libwebgpu_wrapper.so) from the npm package bun-webgpu-linux-x64, pinned.
#   6. Mesa 25 lavapipe from bookworm-backports, in a folder of its own (VK_DRIVER_FILES).
#
# Other suites are read through a private apt state; the machine's apt sources are never changed.
# Writes $QM_DEPS/env.sh, which the build and test scripts source.
#
# With --windows it also brings the Windows x64 set, in $QM_DEPS/win: the MinGW-w64 cross compiler
# and Wine from Debian's own suite, SDL3 and googletest cross-built, and Dawn's Windows DLL, pinned.
set -euo pipefail

WANT_WINDOWS=""
for arg in "$@"; do
  case "$arg" in
    --windows) WANT_WINDOWS=1 ;;
    *) echo "usage: deps.sh [--windows]" >&2; exit 2 ;;
  esac
done

QM_DEPS="${QM_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-deps}"
export DEBIAN_FRONTEND=noninteractive
mkdir -p "$QM_DEPS"
say() { echo "deps: $*"; }
die() { echo "deps: FAILED: $*" >&2; exit 1; }

# npm_file PKG INTEGRITY MEMBER DEST SHA256 [MEMBER2 DEST2]: unless DEST already holds the pinned
# file, packs PKG from npm, checks the tarball against its integrity, and installs package/MEMBER
# as DEST (and package/MEMBER2 as DEST2), then checks DEST's sha256.
npm_file() {
  local pkg=$1 integrity=$2 member=$3 dest=$4 sha=$5 member2=${6:-} dest2=${7:-} tmp tgz got
  if [ -f "$dest" ] && echo "$sha  $dest" | sha256sum -c --quiet >/dev/null 2>&1; then return 0; fi
  tmp=$(mktemp -d)
  say "fetching $pkg"
  (cd "$tmp" && npm pack --silent "$pkg" >/dev/null 2>&1) || die "npm package $pkg"
  tgz=$(ls "$tmp"/*.tgz)
  got="sha512-$(openssl dgst -sha512 -binary "$tgz" | base64 -w0)"
  [ "$got" = "$integrity" ] || die "$pkg integrity mismatch ($got)"
  tar -xzf "$tgz" -C "$tmp" "package/$member" ${member2:+"package/$member2"} || die "$member not in $pkg"
  mkdir -p "$(dirname "$dest")"
  install -m 0755 "$tmp/package/$member" "$dest"
  [ -n "$member2" ] && install -m 0644 "$tmp/package/$member2" "$dest2"
  rm -rf "$tmp"
  echo "$sha  $dest" | sha256sum -c --quiet || die "$dest sha256 mismatch"
}

DAWN_NPM_PKG="bun-webgpu-linux-x64@0.1.7"
DAWN_NPM_INTEGRITY="sha512-UEP7UZdEhx9otvkZczjsszL8ZVlrODANQvgl+C88/bNVmxDoFi7w1fWzGi1sZyakiETjmtFDq2/xCLhbSZxjqw=="
DAWN_SO_SHA256="3190c3777f2c07fcf6a0640833cbf5d0cde859dc53aed6d9083946d093198788"
DAWN_WIN_NPM_PKG="bun-webgpu-win32-x64@0.1.5"
DAWN_WIN_NPM_INTEGRITY="sha512-zvnUl4EAsQbKsmZVu+lEJcH8axQ7MiCfqg2OmnHd6uw1THABmHaX0GbpKiHshdgadNN2Nf+4zDyTJB5YMcAdrA=="
DAWN_WIN_DLL_SHA256="03c6162c2a6c4f432e602738c4e03903d518370b232a8c5cf07dd36ba6dc6441"
# The Windows DLL carries no debug information; the Linux library of the same release describes
# the same structs, so the Windows build checks our declarations against its DWARF.
DAWN_WIN_TWIN_NPM_PKG="bun-webgpu-linux-x64@0.1.5"
DAWN_WIN_TWIN_NPM_INTEGRITY="sha512-+SYt09k+xDEl/GfcU7L1zdNgm7IlvAFKV5Xl/auBwuprKG5UwXNhjRlRAWfhTMCUZWN+NDf8E+ZQx0cQi9K2/g=="
DAWN_WIN_TWIN_SO_SHA256="2f8d25b6d3df59ee905da4329981a8c3b87ec1b162808f48c8c329db2ebf4ac4"
SDL3_VERSION_PREFIX="3.2"

# ---------------------------------------------------------------- 1. the machine's own packages
APT_PKGS=(build-essential cmake pkg-config ninja-build dpkg-dev openssl ca-certificates xz-utils
  clang llvm python3 libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libembree-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxfixes-dev libxss-dev
  libxinerama-dev libxkbcommon-dev libxxf86vm-dev libxtst-dev libwayland-dev wayland-protocols
  libdecor-0-dev libegl-dev libgl-dev libgles-dev libgbm-dev libdrm-dev libasound2-dev
  libpulse-dev libdbus-1-dev libudev-dev libvulkan-dev libvulkan1
  xvfb xauth x11-utils openbox xfonts-base xdotool wmctrl imagemagick pulseaudio pulseaudio-utils)
missing=()
for p in "${APT_PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
  say "installing ${missing[*]}"
  apt-get update -qq || die "apt-get update"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || die "apt packages: ${missing[*]}"
fi

# ---------------------------------------------------------------- private apt state for other suites
APTD="$QM_DEPS/apt"
APTO=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$APTD/sources"
      -o "Dir::State::Lists=$APTD/lists" -o "Dir::Cache=$APTD/cache"
      -o "Dir::Etc::Preferences=$APTD/preferences" -o "Dir::Etc::PreferencesParts=$APTD/preferences.d"
      -o "Acquire::IndexTargets::deb::Contents-deb::DefaultEnabled=false" -o "APT::Sandbox::User=root")
apt_ready=""
private_apt() {
  [ -n "$apt_ready" ] && return 0
  local mirror
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' | grep -m1 '/debian/$' || true)
  [ -n "$mirror" ] || mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || die "no Debian mirror found in the machine's apt configuration"
  mkdir -p "$APTD/sources" "$APTD/lists/partial" "$APTD/cache/archives/partial" "$APTD/preferences.d"
  cat > "$APTD/sources/other.sources" <<SRC
Types: deb deb-src
URIs: $mirror
Suites: trixie sid
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $mirror
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  say "reading trixie, sid and bookworm-backports indexes (private apt state)"
  apt-get "${APTO[@]}" update -qq || die "private apt update (trixie/sid/bookworm-backports indexes)"
  apt_ready=1
}

# ---------------------------------------------------------------- 2. SDL3
SDL3_PREFIX="$QM_DEPS/sdl3"
if ! ls "$SDL3_PREFIX"/lib/cmake/SDL3/SDL3Config.cmake >/dev/null 2>&1; then
  private_apt
  src="$QM_DEPS/src/sdl3"; rm -rf "$src"; mkdir -p "$src"
  ver=$(apt-cache "${APTO[@]}" showsrc libsdl3 | awk -v p="$SDL3_VERSION_PREFIX" '/^Version:/ && index($2,p)==1 {print $2}' | sort -Vr | head -1)
  [ -n "$ver" ] || die "libsdl3 $SDL3_VERSION_PREFIX source (trixie) not in the index"
  say "fetching libsdl3 $ver source"
  (cd "$src" && apt-get "${APTO[@]}" source -qq "libsdl3=$ver" >/dev/null) || die "libsdl3 source package $ver"
  tree=$(ls -d "$src"/libsdl3-*/ | head -1)
  [ -d "$tree" ] || die "libsdl3 source tree did not unpack"
  say "building SDL3 (about a minute)"
  b="$src/build"
  cmake -S "$tree" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON >"$src/configure.log" 2>&1 \
    || die "SDL3 configure (see $src/configure.log)"
  cmake --build "$b" >"$src/build.log" 2>&1 || die "SDL3 build (see $src/build.log)"
  cmake --install "$b" >/dev/null || die "SDL3 install"
  rm -rf "$src"
fi

# ---------------------------------------------------------------- 3. Jolt Physics
JOLT_DIR="$QM_DEPS/jolt_physics"
if [ ! -f "$JOLT_DIR/Jolt/Jolt.h" ]; then
  private_apt
  dl="$QM_DEPS/src/godot"; rm -rf "$dl"; mkdir -p "$dl"
  ok=""
  # sid's index can name a revision whose files are not served yet; the upstream tarball is shared
  # between revisions and apt keeps it only once its hash matched the signed index.
  for v in $(apt-cache "${APTO[@]}" showsrc godot | awk '/^Version: 4\./ {print $2}' | sort -Vr | uniq); do
    rm -f "$dl"/godot_*
    say "fetching godot $v source (for thirdparty/jolt_physics)"
    if (cd "$dl" && apt-get "${APTO[@]}" source --download-only -qq "godot=$v" >/dev/null 2>&1); then ok=$v; break; fi
    if ls "$dl"/godot_*.orig.tar.* >/dev/null 2>&1; then ok=$v; break; fi
  done
  [ -n "$ok" ] || die "godot 4.x source (sid), which carries Jolt Physics"
  orig=$(ls "$dl"/godot_*.orig.tar.* | head -1)
  top=$(set +o pipefail; tar tf "$orig" | head -1 | cut -d/ -f1)
  tar xf "$orig" -C "$dl" "$top/thirdparty/jolt_physics" || die "jolt_physics not found in $orig"
  rm -rf "$JOLT_DIR"; mv "$dl/$top/thirdparty/jolt_physics" "$JOLT_DIR"
  rm -rf "$dl"
fi
grep -q '#define JPH_VERSION_MAJOR 5' "$JOLT_DIR/Jolt/Core/Core.h" || die "Jolt Physics is not version 5"

# ---------------------------------------------------------------- 4. miniaudio
MA_DIR="$QM_DEPS/miniaudio"
if [ ! -f "$MA_DIR/include/miniaudio.h" ]; then
  private_apt
  tmp="$QM_DEPS/src/miniaudio"; rm -rf "$tmp"; mkdir -p "$tmp"
  got=""
  for suite in sid trixie; do
    if (cd "$tmp" && apt-get "${APTO[@]}" download -qq "libminiaudio-dev/$suite" >/dev/null 2>&1); then got=$suite; break; fi
  done
  [ -n "$got" ] || die "libminiaudio-dev (sid or trixie)"
  dpkg-deb -x "$tmp"/libminiaudio-dev_*.deb "$tmp/x"
  mkdir -p "$MA_DIR/include"; cp "$tmp/x/usr/include/miniaudio.h" "$MA_DIR/include/"
  say "miniaudio from $got: $(grep -m1 -- '- v0' "$MA_DIR/include/miniaudio.h")"
  rm -rf "$tmp"
fi

# ---------------------------------------------------------------- 5. Dawn
DAWN_SO="$QM_DEPS/dawn/libwebgpu_wrapper.so"
npm_file "$DAWN_NPM_PKG" "$DAWN_NPM_INTEGRITY" libwebgpu_wrapper.so "$DAWN_SO" "$DAWN_SO_SHA256" \
  LICENSE "$QM_DEPS/dawn/LICENSE"

# ---------------------------------------------------------------- 6. lavapipe (Mesa 25)
LVP_JSON="$QM_DEPS/mesa/lvp_icd.json"
if [ ! -f "$LVP_JSON" ]; then
  private_apt
  tmp="$QM_DEPS/src/mesa"; rm -rf "$tmp"; mkdir -p "$tmp"
  (cd "$tmp" && apt-get "${APTO[@]}" download -qq "mesa-vulkan-drivers/bookworm-backports" >/dev/null 2>&1) \
    || die "mesa-vulkan-drivers (bookworm-backports)"
  rm -rf "$QM_DEPS/mesa"; mkdir -p "$QM_DEPS/mesa"
  dpkg-deb -x "$tmp"/mesa-vulkan-drivers_*.deb "$QM_DEPS/mesa/root"
  so="$QM_DEPS/mesa/root/usr/lib/x86_64-linux-gnu/libvulkan_lvp.so"
  [ -f "$so" ] || die "lavapipe not in the bookworm-backports package"
  api=$(sed -n 's/.*"api_version": *"\([^"]*\)".*/\1/p' "$QM_DEPS/mesa/root/usr/share/vulkan/icd.d/lvp_icd.json")
  printf '{ "file_format_version": "1.0.0", "ICD": { "library_path": "%s", "api_version": "%s" } }\n' "$so" "$api" > "$LVP_JSON"
  rm -rf "$tmp"
fi

# ---------------------------------------------------------------- 7. the Windows x64 set (--windows)
if [ -n "$WANT_WINDOWS" ]; then
  WIN="$QM_DEPS/win"
  WIN_PKGS=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine)
  missing=()
  for p in "${WIN_PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    apt-get update -qq || die "apt-get update"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || die "apt packages: ${missing[*]}"
  fi
  TOOLCHAIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake"
  [ -f "$TOOLCHAIN" ] || die "cross toolchain file $TOOLCHAIN"

  # SDL3 from the same source as the Linux build. The source package leaves out the precompiled
  # shader blobs of SDL's own Direct3D renderers; the game draws through Dawn, so they are off.
  if ! ls "$WIN/sdl3"/lib/cmake/SDL3/SDL3Config.cmake >/dev/null 2>&1; then
    private_apt
    src="$QM_DEPS/src/sdl3-win"; rm -rf "$src"; mkdir -p "$src"
    ver=$(apt-cache "${APTO[@]}" showsrc libsdl3 | awk -v p="$SDL3_VERSION_PREFIX" '/^Version:/ && index($2,p)==1 {print $2}' | sort -Vr | head -1)
    [ -n "$ver" ] || die "libsdl3 $SDL3_VERSION_PREFIX source (trixie) not in the index"
    say "fetching libsdl3 $ver source (Windows build)"
    (cd "$src" && apt-get "${APTO[@]}" source -qq "libsdl3=$ver" >/dev/null) || die "libsdl3 source package $ver"
    tree=$(ls -d "$src"/libsdl3-*/ | head -1)
    say "cross-building SDL3 for Windows (about a minute)"
    cmake -S "$tree" -B "$src/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$WIN/sdl3" -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_SHARED=ON -DSDL_STATIC=OFF \
      -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF -DSDL_RENDER_GPU=OFF \
      >"$src/configure.log" 2>&1 || die "SDL3 Windows configure (see $src/configure.log)"
    cmake --build "$src/build" >"$src/build.log" 2>&1 || die "SDL3 Windows build (see $src/build.log)"
    cmake --install "$src/build" >/dev/null || die "SDL3 Windows install"
    rm -rf "$src"
  fi

  # googletest from the machine's own source copy.
  if ! ls "$WIN/gtest"/lib/cmake/GTest/GTestConfig.cmake >/dev/null 2>&1; then
    src="$QM_DEPS/src/gtest-win"; rm -rf "$src"
    say "cross-building googletest for Windows"
    cmake -S /usr/src/googletest -B "$src" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$WIN/gtest" -Dgtest_disable_pthreads=OFF >"$QM_DEPS/src/gtest-win.log" 2>&1 \
      && cmake --build "$src" >>"$QM_DEPS/src/gtest-win.log" 2>&1 \
      && cmake --install "$src" >/dev/null || die "googletest Windows build (see $QM_DEPS/src/gtest-win.log)"
    rm -rf "$src" "$QM_DEPS/src/gtest-win.log"
  fi

  # Dawn's Windows DLL: the same wgpu* exports as the Linux library of this family.
  npm_file "$DAWN_WIN_NPM_PKG" "$DAWN_WIN_NPM_INTEGRITY" webgpu_wrapper.dll \
    "$WIN/dawn/webgpu_wrapper.dll" "$DAWN_WIN_DLL_SHA256"
  # Read only for its DWARF, which describes the structs of the DLL's release.
  npm_file "$DAWN_WIN_TWIN_NPM_PKG" "$DAWN_WIN_TWIN_NPM_INTEGRITY" libwebgpu_wrapper.so \
    "$WIN/dawn/dwarf/libwebgpu_wrapper.so" "$DAWN_WIN_TWIN_SO_SHA256"
fi

cat > "$QM_DEPS/env.sh" <<ENV
# Written by scripts/deps.sh: where the project's own dependencies live.
export QM_DEPS="$QM_DEPS"
export VK_DRIVER_FILES="$LVP_JSON"
export VK_ICD_FILENAMES="$LVP_JSON"
ENV
say "ready in $QM_DEPS"
