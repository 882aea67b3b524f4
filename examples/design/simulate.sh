#!/usr/bin/env bash
# Simulates the example design with Icarus Verilog and writes its value
# change dump next to this script (counter.vcd), or to the file given as the
# one argument. counter.vcd is the dump the simulated analyzer samples; it is
# kept in the repository, so nothing else needs the simulator: run this
# after changing the design or its test bench.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/counter.vcd}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
iverilog -g2005 -Wall -o "$work/counter_tb" -DDUMP_FILE="\"$work/counter.vcd\"" \
  "$here/counter.v" "$here/counter_tb.v"
vvp -n "$work/counter_tb" >/dev/null
# The dump's date line changes with every run; drop it so that the file only
# changes when the design or the test bench does.
sed '/^\$date/,/^\$end/d' "$work/counter.vcd" > "$out"
echo "wrote $out"
