#!/bin/sh
# Runs a command in a private network and mount namespace with a D-Bus and an avahi-daemon of its
# own: two ends of a virtual cable are its only network, so no multicast leaves the machine, and a
# private /run keeps the machine's own bus and daemon out of sight. Needs root (unshare).
set -e
exec unshare -n -m --propagation private sh -e -c '
ip link set lo up
ip link add nubo0 type veth peer name nubo1
ip addr add 10.77.0.1/24 dev nubo0
ip addr add 10.77.0.2/24 dev nubo1
ip link set nubo0 up
ip link set nubo1 up
mount -t tmpfs tmpfs /run
mkdir -p /run/dbus /run/avahi-daemon
bus=$(dbus-daemon --system --fork --nopidfile --print-pid)
avahi-daemon --daemonize --no-drop-root --no-chroot --no-rlimits
i=0; while [ ! -S /run/avahi-daemon/socket ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done
set +e
"$@"
status=$?
avahi-daemon --kill 2>/dev/null
kill "$bus" 2>/dev/null
exit $status
' ns "$@"
