#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# As another user than root it installs through sudo (which may ask for the user's password), and
# without sudo it only reports what is missing.
set -euo pipefail

packages=(cmake ninja-build ccache mold g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libsqlite3-dev pkg-config locales sox fluidsynth
          libcairo2-dev libfontconfig-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev fonts-dejavu-core
          libssl-dev openssl ca-certificates # TLS for the HTTPS client; its tests make certificates
          python3 # the HTTP tests' local server (http.server, ssl)
          iproute2 # the LAN messenger test sets up a network namespace with ip
          libx11-dev libxext-dev # the X11 window backend
          libxtst-dev xvfb xauth # its tests: a virtual display and synthetic input
          zenity # the open, save and folder dialogs (the program's own window stands in without it)
          libasound2-dev # the ALSA audio backend
          libjack-jackd2-dev jackd2 # the JACK audio backend's headers; its tests run a dummy server
          openbox x11-utils # the desktop tests: a window manager on the virtual display, xprop
          ardour) # a VST 2 host whose scanner and headless tools check the built plug-in

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# A locale with a comma decimal point, so tests can check that stored numbers ignore the locale.
need_locale=0
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || need_locale=1

if [ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        if [ ${#missing[@]} -gt 0 ]; then
            echo "setup: missing packages (run as root, or install sudo, to install them): ${missing[*]}" >&2
            exit 1
        fi
        echo "setup: no de_DE.UTF-8 locale (run as root to make it); the locale tests will be skipped" >&2
        exit 0
    fi
    as_root=(sudo)
    [ ${#missing[@]} -eq 0 ] || echo "setup: installing with sudo: ${missing[*]}" >&2
fi

if [ ${#missing[@]} -gt 0 ]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ $need_locale -eq 1 ]; then
    "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
