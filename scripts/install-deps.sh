#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libsqlite3-dev   # the profile store
  libicu-dev       # culture-aware dates and times
  libcli11-dev     # the command line
  libglm-dev       # vectors and rotations
  libbullet-dev    # vehicle physics
  libgtest-dev libgmock-dev googletest  # tests
  libbenchmark-dev # benchmarks
  libncurses-dev   # the terminal game
  libmimalloc-dev  # the game's allocator
  libsdl2-dev      # the window front end: window, input, game controllers, audio
  libepoxy-dev     # OpenGL 3.3 core through EGL or GLX
  libimgui-dev     # Dear ImGui, with its SDL2 and OpenGL3 backends
  libstb-dev       # stb_image_write: screenshots as PNG
  libegl1 libegl-mesa0 libgl1-mesa-dri  # EGL and Mesa's software rasteriser: rendering with no display
  fonts-dejavu-core  # the window's interface font
  tmux             # the end-to-end test of the terminal game
  clang libclang-rt-14-dev  # the fuzz targets (make fuzz): clang's libFuzzer and sanitizers
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "error: these packages are missing and this user cannot install them: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) and run again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
