# Sourced, inside the private sandbox (or a namespace of the same kind), by
# whatever runs the built helper with its real paths: the demo, the
# whole-process benchmarks and the end-to-end tests.
#
#   require_sandbox WHO
#       stops with status 70 unless /etc, /var and /run are the sandbox's own
#       (scripts/sandbox marks each with the file named by $TARNWICK_SANDBOX).
#   start_helper PROGRAM LOG [SOCKET]
#       starts the helper in the background, its standard error into LOG, and
#       waits until its socket answers a connection. When it does not within
#       five seconds, or the helper ends first, says so with what the helper
#       said, stops it and returns 1. Sets helper_pid.
#   stop_helper
#       ends the helper and waits for it, so that its journal is whole.
#
# POSIX sh, so the end-to-end tests can source it from /bin/sh.

helper_socket=/run/com.example.Tarnwick.helper.sock

require_sandbox() {
  for place in /etc /var /run; do
    if [ -z "${TARNWICK_SANDBOX:-}" ] || [ ! -e "$place/$TARNWICK_SANDBOX" ]; then
      echo "$1: $place is not the sandbox's own; stopping" >&2
      exit 70
    fi
  done
}

# Whether a listener accepts a connection on the socket; Perl's own socket
# module is part of every Debian system.
socket_answers() {
  perl -MIO::Socket::UNIX -e 'exit(IO::Socket::UNIX->new(Peer => $ARGV[0]) ? 0 : 1)' "$1" 2>/dev/null
}

start_helper() {
  helper_log=$2
  socket=${3:-$helper_socket}
  "$1" 2>"$helper_log" &
  helper_pid=$!
  waited=0
  until socket_answers "$socket"; do
    if ! kill -0 "$helper_pid" 2>/dev/null || [ "$waited" -ge 500 ]; then
      echo "the helper never answered on $socket; it said:" >&2
      cat "$helper_log" >&2
      stop_helper
      return 1
    fi
    waited=$((waited + 1))
    sleep 0.01
  done
}

stop_helper() {
  kill "$helper_pid" 2>/dev/null || true
  wait "$helper_pid" 2>/dev/null || true
}
