#!/bin/sh
# Runs every benchmark program of the given folder and prints one table of their results.
# A benchmark that depends on the clock runs twice: with the real clock and the system's time
# zone, and with the clock set to a fixed moment as in the tests.
set -u
dir=${1:-build/bench}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

# The last processor this shell may run on, when taskset is there.
cpu=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/.*[,-]//')
# The last two of them, for the pages in the browser view: the browser works in processes and
# threads of its own beside the program's, as on a user's machine of two processors or more.
cpus=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//' | tr ',' '\n' \
    | awk -F- '{ if (NF == 2) for (i = $1; i <= $2; ++i) print i; else print $1 }' | tail -n 2 \
    | paste -sd, -)

run() { # program clock
    program=$1
    clock=$2
    if [ "$(basename "$program")" = bench_startup ]; then
        # The whole program with its display server: timed as the user sees it.
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            set -- xvfb-run -a "$program"
        else
            set -- "$program"
        fi
    elif [ "$(basename "$program")" = bench_pageload ]; then
        set -- "$program"
        [ -n "$cpus" ] && set -- taskset -c "$cpus" "$@"
    else
        set -- "$program"
        if [ -n "$cpu" ]; then
            # On one processor: a thread moved between processors starts with cold caches,
            # which on a busy or virtual machine changes a result by half.
            set -- taskset -c "$cpu" "$@"
        fi
    fi
    CORVESSA_BENCH_CLOCK=$clock "$@" 2>/dev/null
}

for program in "$dir"/bench_*; do
    [ -x "$program" ] && [ -f "$program" ] || continue
    echo "läuft: $(basename "$program")" >&2
    output=$(run "$program" real)
    printf '%s\n' "$output" | awk -F'\t' -v c="echt" '$1 == "ROW" { print $2 "\t" c "\t" $3 "\t" $4 "\t" $5 }' >>"$rows"
    if printf '%s\n' "$output" | grep -q '^CLOCK$'; then
        run "$program" set | awk -F'\t' -v c="gestellt" '$1 == "ROW" { print $2 "\t" c "\t" $3 "\t" $4 "\t" $5 }' >>"$rows"
    fi
done

awk -F'\t' '
BEGIN {
    printf "%-72s %-9s %12s %10s %s\n", "Messung", "Uhr", "Wert", "Ziel", ""
}
{
    aim = ($4 + 0 > 0) ? sprintf("%g %s", $4, $5) : "-"
    verdict = ""
    if ($4 + 0 > 0) {
        # Throughputs are aims from below; everything else from above.
        if ($5 == "MB/s")
            verdict = ($3 + 0 >= $4 + 0) ? "erreicht" : "VERFEHLT"
        else
            verdict = ($3 + 0 <= $4 + 0) ? "erreicht" : "VERFEHLT"
    }
    printf "%-72s %-9s %9.3f %-3s %10s %s\n", $1, $2, $3, $5, aim, verdict
}' "$rows"
