#!/usr/bin/env bash
# Sourced by the set-up commands: need_packages WHAT PACKAGE... installs the
# Debian packages that are missing, saying which and for what. It installs as
# root with apt-get, otherwise with sudo when sudo needs no password;
# otherwise it prints the apt-get line to run and returns 1. On a machine
# without dpkg it only says what is needed and returns 0.

need_packages() {
  local what="$1"
  shift
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian-like system: make sure these are installed ($what): $*"
    return 0
  fi
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q ' installed$' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local -a as_root
  if [ "$(id -u)" -eq 0 ]; then
    as_root=(env DEBIAN_FRONTEND=noninteractive)
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n env DEBIAN_FRONTEND=noninteractive)
  else
    echo "Missing packages ($what): ${missing[*]}. Install them as root, then run this again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ($what): ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
