#!/bin/sh
# Runs a command where every name lookup waits on a resolver that never
# answers: in a new user, network and mount namespace (nothing leaves it;
# only its loopback is up), a UDP socket on 127.0.0.1:53 reads the questions
# and never answers, and a resolv.conf bound over /etc/resolv.conf points
# there (30 s per try, as a slow or broken resolver makes it).
# The command finds the number of questions asked so far in the file named by
# GAVREL_RESOLVER_QUESTIONS (it holds "listening" before the first).
# Usage: silent_resolver_namespace.sh COMMAND [ARGUMENTS...]
# Exit: the command's status; 77 (skipped) when this system has no
# unprivileged user namespaces.
set -u

if ! unshare -rnm true 2>/dev/null; then
  echo "SKIP: no unprivileged user namespaces"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work

unshare -rnm sh -c '
  set -u
  ip link set lo up || exit 1
  printf "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n" > "$work/resolv.conf"
  mount --bind "$work/resolv.conf" /etc/resolv.conf || exit 1
  /usr/bin/python3 -c "
import os, socket, sys
def say(text):
    with open(sys.argv[1] + \".new\", \"w\") as f:
        f.write(text)
    os.replace(sys.argv[1] + \".new\", sys.argv[1])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((\"127.0.0.1\", 53))
say(\"listening\")
s.settimeout(600)
asked = 0
try:
    while True:
        s.recvfrom(4096)
        asked += 1
        say(str(asked))
except OSError:
    pass
" "$work/questions" &
  resolver=$!
  # The resolver goes with the command, however it ends.
  trap "kill $resolver 2>/dev/null" EXIT
  i=0; while [ "$(cat "$work/questions" 2>/dev/null)" != listening ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done
  GAVREL_RESOLVER_QUESTIONS="$work/questions" "$@"
' sh "$@"
