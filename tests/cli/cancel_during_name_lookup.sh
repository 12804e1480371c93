#!/bin/sh
# Ctrl+C while gavrel-cli waits on a name lookup that never gets an answer:
# the program must end at once, not after the resolver gives up.
#
# The lookup goes to a resolver of the test's own: in a new user, network and
# mount namespace (nothing leaves it; only its loopback is up), a UDP socket
# on 127.0.0.1:53 reads the questions and never answers, and a resolv.conf
# bound over /etc/resolv.conf points there.
# Usage: cancel_during_name_lookup.sh GAVREL_CLI
# Exit: 0 passed, 1 failed, 77 skipped (no user namespaces here).
set -u
cli=$1
timeout=20  # the program's --timeout; the bound below is a fraction of it

if ! unshare -rnm true 2>/dev/null; then
  echo "SKIP: no unprivileged user namespaces"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work cli timeout

unshare -rnm sh -c '
  set -u
  ip link set lo up || exit 1
  printf "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n" > "$work/resolv.conf"
  mount --bind "$work/resolv.conf" /etc/resolv.conf || exit 1
  /usr/bin/python3 -c "
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((\"127.0.0.1\", 53))
open(sys.argv[1], \"w\").write(\"listening\")
s.recvfrom(4096)
open(sys.argv[1], \"w\").write(\"asked\")
s.settimeout(120)
try:
    while True: s.recvfrom(4096)
except OSError:
    pass
" "$work/resolver" &
  resolver=$!
  i=0; while [ "$(cat "$work/resolver" 2>/dev/null)" != listening ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done

  "$cli" article --quiet --json --timeout "$timeout" https://never-answers.example/s/x \
    > "$work/out" 2> "$work/err" &
  pid=$!
  i=0; while [ "$(cat "$work/resolver")" != asked ] && [ $i -lt $((timeout * 100)) ]; do sleep 0.01; i=$((i+1)); done
  if [ "$(cat "$work/resolver")" != asked ]; then echo "FAIL: the name was never looked up"; exit 1; fi
  sleep 0.2
  start=$(date +%s%N)
  kill -INT $pid
  wait $pid; status=$?
  end=$(date +%s%N)
  kill $resolver 2>/dev/null
  ms=$(( (end - start) / 1000000 ))
  echo "gavrel-cli ended ${ms} ms after SIGINT, during the name lookup (exit status $status)"
  cat "$work/err"
  if [ $status -ne 130 ]; then echo "FAIL: exit status $status, not 130"; exit 1; fi
  if [ $ms -ge $((timeout * 1000 / 4)) ]; then echo "FAIL: took ${ms} ms"; exit 1; fi
  grep -q "\"cancelled\"" "$work/out" || { echo "FAIL: no cancelled record"; cat "$work/out"; exit 1; }
  exit 0
'
