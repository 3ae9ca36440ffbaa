#!/usr/bin/env bash
# A desktop of the tests' own: a virtual display with a window manager, started and stopped around
# the tests that drive the programs on it. desktop.sh start|stop <folder>; start writes the
# display's name into <folder>/display and fails when Xvfb or openbox cannot start (the set-up
# script installs both).
set -u
action=$1 dir=$2
mkdir -p "$dir"

stop_pid() {
    local file=$1
    [ -f "$file" ] || return 0
    local pid
    pid=$(cat "$file")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$file"
}

case "$action" in
start)
    stop_pid "$dir/openbox.pid"
    stop_pid "$dir/xvfb.pid"
    rm -f "$dir/display"
    for tool in Xvfb openbox; do
        if ! command -v $tool >/dev/null 2>&1; then
            echo "desktop: $tool is missing (scripts/setup.sh installs it)" >&2
            exit 1
        fi
    done
    # The server picks a free display number and writes it to the descriptor.
    exec 3>"$dir/display.number"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    exec 3>&-
    for _ in $(seq 100); do [ -s "$dir/display.number" ] && break; sleep 0.1; done
    if ! [ -s "$dir/display.number" ]; then
        echo "desktop: Xvfb did not start" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    display=":$(head -1 "$dir/display.number")"
    # The window manager with its own default settings, not the user's.
    mkdir -p "$dir/home"
    DISPLAY=$display HOME="$dir/home" XDG_CONFIG_HOME="$dir/home" openbox >"$dir/openbox.log" 2>&1 &
    echo $! >"$dir/openbox.pid"
    # openbox owns the screen's manager selection once it runs.
    for _ in $(seq 100); do
        if DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            echo "$display" >"$dir/display"
            echo "desktop: $display with openbox"
            exit 0
        fi
        kill -0 "$(cat "$dir/openbox.pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "desktop: openbox did not start on $display" >&2
    cat "$dir/openbox.log" >&2
    exit 1
    ;;
stop)
    stop_pid "$dir/openbox.pid"
    stop_pid "$dir/xvfb.pid"
    rm -f "$dir/display" "$dir/display.number"
    exit 0
    ;;
esac
echo "usage: desktop.sh start|stop <folder>" >&2
exit 2
