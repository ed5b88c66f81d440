# Sourced by the scripts that install Debian packages.
#
# apt_get ARGS...: apt-get as root (through sudo when needed), waiting for
# another apt or dpkg to finish rather than failing. DPkg::Lock::Timeout makes
# apt-get wait for dpkg's lock, but `apt-get update` does not wait for the
# lock of its lists; a run that failed on a lock is tried again after a pause,
# for up to ten minutes.
apt_get() {
  local sudo_cmd=() waited=0 status log
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  log=$(mktemp)
  while true; do
    status=0
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if [ $status -eq 0 ] || ! grep -q 'Could not get lock\|Unable to lock' "$log" || [ $waited -ge 600 ]; then
      rm -f "$log"
      return $status
    fi
    echo "apt-get: another apt is running; trying again in 15 s" >&2
    sleep 15
    waited=$((waited + 15))
  done
}
