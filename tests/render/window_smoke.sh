#!/bin/sh
# Runs the window tests of test_render inside a virtual X server.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: window smoke test skipped"
  exit 77
fi
BG_REQUIRE_WINDOW=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$1" --gtest_filter='WindowSmoke.*'
