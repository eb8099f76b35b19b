# Debian packages the build, the tests and the game need. Sourced by ./test and ./play.
HS_PACKAGES=(
  cmake g++ ninja-build pkg-config
  clang libclang-rt-14-dev clang-format-14
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev libsqlite3-dev nlohmann-json3-dev zlib1g-dev
  libturbojpeg0-dev libjpeg-dev libstb-dev
  libcairo2-dev libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  fonts-roboto fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool xclip ccache lld
)

# The web version's build (Emscripten; tcl and dpkg-dev make its libraries from Debian's
# sources; strace orders the files the page fetches by when the game first opens them) and its
# browser tests (Node.js; Chromium, Firefox ESR, and WebKitGTK's MiniBrowser with its WebDriver,
# the last two in a window on Xvfb; openssl and NSS's certutil make and trust the certificate of
# the tests and load benchmark over HTTPS). ./test skips the web part without them.
HS_WEB_PACKAGES=(emscripten tcl dpkg-dev chromium firefox-esr webkit2gtk-driver nodejs strace
                 openssl libnss3-tools)
command -v npm >/dev/null || HS_WEB_PACKAGES+=(npm)

# Prints the packages of the list given (HS_PACKAGES when none) that are not installed.
hs_missing_packages() {
  local missing=()
  local wanted=("$@")
  [ $# -eq 0 ] && wanted=("${HS_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

# Installs what is missing of the list given (HS_PACKAGES when none) when running as root;
# otherwise prints the command and fails.
hs_ensure_packages() {
  local missing
  missing=$(hs_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y $missing
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
    return 1
  fi
}
