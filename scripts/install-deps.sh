#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages.
# Installs nothing when all of them are present; uses sudo when not root.
# The browser test's npm packages go into tests/web/node_modules.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs libturbojpeg0-dev libexif-dev
  zlib1g-dev libpng-dev libtiff-dev libgif-dev
  libzip-dev zip unzip
  qt6-base-dev qt6-image-formats-plugins libx11-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps imagemagick
  hyperfine time
  desktop-file-utils man-db file lintian
  g++-mingw-w64-x86-64-posix wine64 wine dpkg-dev nsis
  chromium nodejs
)

# The Windows build compiles its libraries from Debian's own source packages,
# so apt needs source entries for this machine's release. They are derived
# from the binary entries already configured; nothing is added by hand.
src_list=/etc/apt/sources.list.d/glimmerly-deb-src.sources
need_sources() {
  [ ! -e "$src_list" ] && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
    ! grep -qs '^deb-src ' /etc/apt/sources.list
}
write_sources() {
  local codename entries=""
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 0
  # deb822 stanzas whose suites name this release, with "deb" as their type.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    entries+=$(awk -v rel="$codename" '
      function flush() { if (keep && isdeb) printf "%s\n", block; block=""; keep=0; isdeb=0 }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { isdeb = ($0 ~ /(^|[[:space:]])deb([[:space:]]|$)/); block = block "Types: deb-src\n"; next }
      /^Suites:/ { if ($0 ~ ("(^|[[:space:]])" rel "([-[:space:]]|$)")) keep=1 }
      /^#/ { next }
      { block = block $0 "\n" }
      END { flush() }' "$f")
  done
  # One-line entries of sources.list.
  if [ -f /etc/apt/sources.list ]; then
    while read -r type rest; do
      [ "$type" = deb ] || continue
      case " $rest " in *" $codename"*) ;; *) continue ;; esac
      local opts="" uri suite comps
      if [[ $rest == \[* ]]; then opts="${rest%%]*}]"; rest="${rest#*] }"; fi
      read -r uri suite comps <<<"$rest"
      entries+="Types: deb-src"$'\n'"URIs: $uri"$'\n'"Suites: $suite"$'\n'"Components: $comps"$'\n'$'\n'
      : "$opts"
    done </etc/apt/sources.list
  fi
  [ -n "$entries" ] || return 0
  printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  sources_added=1
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
sources_added=0
if need_sources; then
  write_sources
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm comes with some builds of nodejs; Debian's own nodejs needs its npm.
if ! command -v npm >/dev/null && ! dpkg-query -W -f='${Status}' npm 2>/dev/null | grep -q "install ok installed"; then
  missing+=(npm)
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [ "$sources_added" = 1 ]; then
  "${sudo_cmd[@]}" apt-get update -q
fi

# The web show's browser test drives the system's chromium with
# puppeteer-core, and reads its screenshots with pngjs: both from npm, as
# package-lock.json pins them, into tests/web/node_modules. No browser is
# downloaded.
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
installed_lock="$web_tests/node_modules/.package-lock.json"
if [ ! -f "$installed_lock" ] || [ "$web_tests/package-lock.json" -nt "$installed_lock" ]; then
  echo "Installing the web show test's npm packages"
  (cd "$web_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
