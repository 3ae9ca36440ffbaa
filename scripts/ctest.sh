#!/usr/bin/env bash
# One ctest run of a build tree: scripts/ctest.sh <build dir> [ctest options...]. When
# SAMPLER_MUST_RUN names labels (a regular expression, as CI sets it), a test with one of those
# labels that skipped fails the run: where the set-up script installed what they need, they run.
set -euo pipefail
dir=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log" || status=$?
if [ -n "${SAMPLER_MUST_RUN:-}" ]; then
    must=$(ctest --test-dir "$dir" -N -L "$SAMPLER_MUST_RUN" | sed -n 's/^ *Test *#[0-9]*: //p' | sort -u)
    skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (\(Skipped\|Not Run\|Disabled\))$/\1/p' "$log" | sort -u)
    missed=$(comm -12 <(echo "$must") <(echo "$skipped") | sed '/^$/d')
    if [ -n "$missed" ]; then
        echo "These tests must run here (labels $SAMPLER_MUST_RUN) but were skipped:" >&2
        echo "$missed" | sed 's/^/  /' >&2
        [ "$status" -ne 0 ] || status=1
    fi
fi
exit "$status"
