#!/bin/sh
# Runs the real-window tests in a virtual X server of their own.
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: real-window test skipped"
    exit 77
  fi
done
# -a finds a free display; starting the search away from the window smoke test's keeps two runs
# of CTest -j from racing for the same one.
exec xvfb-run -a -n 131 -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
