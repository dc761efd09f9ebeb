#!/bin/sh
# Starts the program of the given build folder once on a virtual display, with settings and
# data in a temporary folder, waits until its main window shows and then ends it as the
# desktop does (SIGTERM, which takes the exit path). Fails when the window does not show, the
# program does not end, ends with an error, or a sanitizer reports.
set -u
dir=${1:-build-sanitize}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/config" "$tmp/data" "$tmp/home" "$tmp/runtime"
cd "$dir" || exit 1

echo "Corvessa ZT startet mit den Prüfungen auf einer virtuellen Anzeige."
XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" \
    HOME="$tmp/home" xvfb-run -a sh -c '
    ./corvessazt & pid=$!
    shown=""
    # The main window carries the program name and its files in its title.
    for i in $(seq 240); do
        for id in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Corvessa ZT.*/\1/p"); do
            xwininfo -id "$id" | grep -q IsViewable && shown=1
        done
        [ -n "$shown" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    # The page inside the window loads after the window shows.
    [ -n "$shown" ] && sleep 5
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "Das Programm hat sich nicht beenden lassen."
        kill -KILL "$pid"
        exit 1
    fi
    wait "$pid"
    status=$?
    if [ -z "$shown" ]; then
        echo "Das Fenster des Programms ist nicht erschienen."
        exit 1
    fi
    exit $status' >"$tmp/program.log" 2>&1
status=$?
cat "$tmp/program.log"
if [ $status -ne 0 ] || grep -q -e "ERROR: AddressSanitizer" -e "ERROR: LeakSanitizer" \
    -e "runtime error:" "$tmp/program.log"; then
    echo "Das Programm endete mit Befund (Status $status)."
    exit 1
fi
echo "Programm ohne Befund gestartet und beendet."
