#!/usr/bin/env bash
# Runs the wizard example into a fresh folder, then checks what it left:
# the editor's host opens the setup (and draws it off screen), and Icarus
# Verilog compiles the HDL files without a warning. Exits 77 (skipped) when
# iverilog is missing.
set -euo pipefail
example="$1" host="$2" out="$3"
rm -rf "$out"
"$example" "$out"
test -f "$out/wizard_example.tvk"
test -f "$out/trig_level_1.v"
test -f "$out/trig_level_3.v"
test ! -e "$out/trig_level_2.v"
QT_QPA_PLATFORM=offscreen "$host" --screenshot "$out/editor.png" "$out/wizard_example.tvk"
test -s "$out/editor.png"
if ! command -v iverilog > /dev/null; then
  echo "iverilog is not installed; scripts/setup installs it"
  exit 77
fi
messages="$(iverilog -g2001 -Wall -o "$out/hdl.vvp" "$out"/trig_level_*.v 2>&1)"
if [ -n "$messages" ]; then
  echo "$messages"
  exit 1
fi
echo "the setup opens in the editor and the HDL compiles"
