#!/usr/bin/env bash
# The browser test (make test): builds the page and plays it in headless
# Chromium against the runner of BUILD (default build-asan).  The tools come
# from scripts/install-deps.sh; without them the test says so and is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
for tool in emcc node chromium; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "browser test skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 0
  fi
done
./scripts/build-web.sh
# The browser and the runner in a scratch home.
. tests/support/scratch_home.sh
trap kelpar_remove_scratch_home EXIT
node tests/browser/browser_test.mjs build-web "$build/kelpar-headless" "$build"
