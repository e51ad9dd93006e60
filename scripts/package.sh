#!/usr/bin/env bash
# Builds the Debian packages from this checkout with Debian's own tools (debhelper) and checks each with
# lintian, failing on any error:
#   liblustrel0.1  lustrel-dev  qml6-module-lustrel  lustrel-designer-plugin  lustrel-tools  qt6-style-lustrel
#   python3-lustrel
#
#   scripts/package.sh [OUT]     the .deb files go to OUT (default build-deb/), lintian's report to OUT/lintian.txt
#
# The build tree stays in OUT/src/, so a second run rebuilds only what changed. DEBFULLNAME and DEBEMAIL name
# the maintainer, as for Debian's other tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package

out=$(realpath -m "${1:-build-deb}")
work=$out/src
version=$(sed -n 's/^project(Lustrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no project version in CMakeLists.txt" >&2; exit 1; }
maintainer="${DEBFULLNAME:-Lustrel developers} <${DEBEMAIL:-lustrel@example.org}>"
if commit=$(git rev-parse --short HEAD 2>/dev/null); then
    date=$(git log -1 --format=%aD)
    entry="Built from commit $commit."
    years=$(git log --reverse --format=%ad --date=format:%Y | sed -n '1p;$p' | uniq | paste -sd-)
else
    date=$(date -R)
    entry="Built from a source tree."
    years=$(date +%Y)
fi

# debian/ and a copy of the checkout's files (debhelper builds only what lies under its own directory) are laid
# anew each time; the copy keeps each file's time, so the build tree beside them rebuilds only what changed.
rm -rf "$work/debian" "$work/source"
mkdir -p "$work/source"
cp -r packaging/debian "$work/debian"
# Not OUT itself, where it lies in the checkout.
out_here=$(realpath -m --relative-to=. "$out")
case $out_here in ../*) out_here=.nothing ;; esac
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked and new files, not what .gitignore leaves out (build trees).
    git ls-files -z --cached --others --exclude-standard -- . ":(exclude)$out_here" |
        tar -c --null -T - --ignore-failed-read -f - 2>/dev/null | tar -x -f - -C "$work/source"
else
    tar -c --exclude='./build*' --exclude=./out --exclude="./$out_here" -f - . | tar -x -f - -C "$work/source"
fi
sed -i "s|@MAINTAINER@|$maintainer|" "$work/debian/control"
sed -i "s|@YEARS@|$years|" "$work/debian/copyright"
cat >"$work/debian/changelog" <<CHANGELOG
lustrel ($version) unstable; urgency=medium

  * $entry

 -- $maintainer  $date
CHANGELOG
rm -f "$out"/*.deb

export DEB_BUILD_OPTIONS="parallel=$(nproc) noddebs"
if command -v ccache >/dev/null; then
    # Paths relative to the work tree, so that another clone's run finds this one's objects: ccache rewrites
    # them, and the prefix maps that would name the work tree in every command line are left out.
    export LUSTREL_CMAKE_ARGS=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR=$work CCACHE_NOHASHDIR=1
    export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
fi
(cd "$work" && dpkg-buildpackage -b -nc -us -uc) >"$out/build.log" 2>&1 || {
    tail -n 60 "$out/build.log" >&2
    echo "package.sh: the package build failed; its log: $out/build.log" >&2
    exit 1
}

debs=("$out"/*.deb)
for deb in "${debs[@]}"; do
    printf '%-60s %8s KiB\n' "$(basename "$deb")" "$(( $(stat -c %s "$deb") / 1024 ))"
done
status=0
lintian --fail-on error "${debs[@]}" >"$out/lintian.txt" 2>&1 || status=$?
cat "$out/lintian.txt"
echo "lintian: $(grep -c '^E: ' "$out/lintian.txt" || true) errors, $(grep -c '^W: ' "$out/lintian.txt" || true) warnings"
exit $status
