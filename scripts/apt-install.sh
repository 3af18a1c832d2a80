# Sourced by install-deps.sh and web-tools.sh: installs the Debian packages named that are not
# installed yet, with one apt-get update and one install for all of them (through sudo unless
# root). Safe to run again: with every package present it only says so.
#
#   apt_install_missing LABEL PACKAGE...
apt_install_missing() {
  local label=$1 p sudo=""
  shift
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "$label: all $# packages present"
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "$label: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
