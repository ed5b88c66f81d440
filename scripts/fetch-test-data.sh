#!/usr/bin/env bash
# Installs test data that others publish into the build tree:
#   scripts/fetch-test-data.sh BUILD_DIR
# csv-spectrum (CSV cases with the cells they must give) goes to
# BUILD_DIR/test-data/node_modules/csv-spectrum, where the CSV tests look.
# When npm cannot install it, the other tests still run and the csv-spectrum
# tests fail, naming the folder they looked in.
set -euo pipefail
build_dir=${1:?usage: $0 BUILD_DIR}
dest="$build_dir/test-data"
if [ -f "$dest/node_modules/csv-spectrum/package.json" ]; then
  exit 0
fi
mkdir -p "$dest"
if ! npm install --prefix "$dest" --no-save --no-audit --no-fund --no-package-lock --loglevel=error \
  csv-spectrum@2.0.0 >/dev/null; then
  echo "fetch-test-data: could not install csv-spectrum into $dest; its tests will fail" >&2
fi
