#!/usr/bin/env bash
# Starts or stops a JACK server on the dummy backend for the tests: jack_dummy.sh start|stop
# <server name> <folder>. Starting never fails: where jackd cannot start, the tests skip.
set -u
action=$1 server=$2 dir=$3
mkdir -p "$dir"
export JACK_NO_AUDIO_RESERVATION=1
case "$action" in
start)
    if ! command -v jackd >/dev/null 2>&1; then
        echo "jack_dummy: no jackd; the JACK tests skip"
        exit 0
    fi
    jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$dir/jackd.log" 2>&1 &
    echo $! >"$dir/jackd.pid"
    if ! timeout 10 jack_wait -s "$server" -w -t 8 >/dev/null 2>&1; then
        echo "jack_dummy: jackd did not answer; the JACK tests skip"
        cat "$dir/jackd.log"
    fi
    exit 0
    ;;
stop)
    if [ -f "$dir/jackd.pid" ]; then
        pid=$(cat "$dir/jackd.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        rm -f "$dir/jackd.pid"
    fi
    exit 0
    ;;
esac
echo "usage: jack_dummy.sh start|stop <server name> <folder>" >&2
exit 2
