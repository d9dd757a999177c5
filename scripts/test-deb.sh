#!/usr/bin/env bash
# The Debian package as a reader gets it: built from the default build with
# cpack (twice: the two must be byte-equal), checked by lintian (no errors,
# no hardening tags), installed with apt on this machine,
# started from its desktop entry under Xvfb by the installed-magazine tests,
# and removed again. Needs root (apt) and a built `build/` (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ "$(id -u)" -ne 0 ]; then
  echo "test-deb.sh: installing the package needs root" >&2
  exit 1
fi
# Reproducible: the time stamps inside are the last commit's, so two
# package builds give the same bytes.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}"
rm -f "$build"/vemi8_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/vemi8_*.deb)
first=$(mktemp)
cp "$deb" "$first"
rm -f "$deb"
(cd "$build" && cpack -G DEB)
if ! cmp "$first" "$deb"; then
  echo "test-deb.sh: two builds of the package differ" >&2
  rm -f "$first"
  exit 1
fi
rm -f "$first"
# lintian's exit status counts errors only; warnings are shown. The binaries
# are built with dpkg-buildflags' hardening: no hardening tag may show.
lintian --fail-on error "$deb"
if lintian -I "$deb" | grep -E ': hardening-'; then
  echo "test-deb.sh: lintian names missing hardening" >&2
  exit 1
fi
if dpkg -s vemi8 >/dev/null 2>&1; then
  echo "test-deb.sh: a vemi8 package is installed already; not touching it" >&2
  exit 1
fi
apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "./$deb"
status=0
VEMI8_INSTALLED_PREFIX=/usr "$build"/tests/desktop/desktop_installed_tests || status=$?
# The installed files are the package's, byte for byte.
dpkg --verify vemi8 || status=1
apt-get remove -y -o DPkg::Lock::Timeout=900 vemi8
exit "$status"
