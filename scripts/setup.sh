#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing Glimmerbox.
# As root it runs apt-get; otherwise it prints the exact apt-get line and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config          # build
  qt6-base-dev                              # GUI toolkit (Widgets, Gui, Network, Test)
  libgtest-dev libgmock-dev libbenchmark-dev # tests and benchmarks
  libpcre2-dev                              # regular expressions on UTF-16 text
  libzip-dev                                # album bundles, KMZ, e-mail attachments
  libcurl4-openssl-dev                      # help e-mails over SMTPS
  qtkeychain-qt6-dev                        # SMTP password in the system keyring
  libimage-exiftool-perl exiv2              # independent EXIF readers used by the tests
  xvfb xauth                                # screenshots and runs without a display
  unzip zip libxml2-utils                   # test oracles: KMZ and bundle contents, reference XML parser
  openssl libssl-dev                        # tests: a certificate authority and a TLS mail server of their own
  gpsbabel                                  # test oracle and benchmark peer: GPX and KML tracks
  clang-format                              # CI: the sources stay in the project's format
  desktop-file-utils appstream groff-base   # test tools: validate the installed menu entry, metainfo, manual page
  dpkg-dev                                  # dpkg-shlibdeps: the Debian package's dependencies
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run this, then try again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi
