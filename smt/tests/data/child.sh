#!/bin/sh
# A child process for the subprocess tests; the first argument says what it
# does.
case "$1" in
  exit)
    # ends with the code given
    exit "$2" ;;
  echo)
    # copies its input to its output and, marked, to its error stream
    while IFS= read -r line; do
      printf 'out:%s\n' "$line"
      printf 'err:%s\n' "$line" >&2
    done
    exit 0 ;;
  env)
    # shows a variable of its environment
    printf '%s\n' "$GREETING" ;;
  fds)
    # lists its open descriptors and what they lead to
    exec ls -l /proc/self/fd ;;
  kill)
    # is killed by a signal
    kill -KILL $$ ;;
  *)
    exit 2 ;;
esac
