#!/usr/bin/env bash
# Runs the sheet-PDF comparison. The HTML-to-PDF converter it compares against is needed by this
# benchmark only, so it is installed here (Debian's package, as root) and nowhere else.
#   bench/servicesheet/preview/bench_sheetpdf.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../../.."
if ! command -v wkhtmltopdf >/dev/null 2>&1; then
  if [ "$(id -u)" != 0 ]; then
    echo "wkhtmltopdf is missing; as root: apt-get install -y wkhtmltopdf" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends wkhtmltopdf >/dev/null
fi
build=${NUVAPP_BENCH_BUILD:-build/test}
if [ ! -x "$build/bench_sheetpdf" ]; then
  cmake --build "$build" -j "${NUVAPP_JOBS:-$(nproc)}" --target bench_sheetpdf
fi
exec "$build/bench_sheetpdf" "$@"
