#!/usr/bin/env bash
# Installs the game into a scratch root and checks it the way a desktop would find it, then runs the installed
# executable with the source and build trees out of reach.
#
#   check-installed.sh install SOURCE_DIR BUILD_DIR   the install rules (cmake --install)
#   check-installed.sh deb SOURCE_DIR BUILD_DIR       the real .deb (cpack, then dpkg-deb -x)
#
# Exit status 77 means skipped (no dpkg-deb for the .deb check).
set -euo pipefail
mode=$1 src=$(realpath "$2") build=$(realpath "$3")
app_id=org.leapling.Leapling

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/leapling-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

case $mode in
  install)
    cmake --install "$build" --prefix "$root/usr" >/dev/null
    ;;
  deb)
    command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed (scripts/install-deps adds dpkg-dev)"; exit 77; }
    command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing: run scripts/install-deps"
    cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
      { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
    debs=("$scratch"/out/leapling_*.deb)
    [ -f "${debs[0]}" ] || fail "cpack made no .deb"
    deb=${debs[0]}
    [ "$(dpkg-deb -f "$deb" Package)" = leapling ] || fail "package name is not leapling"
    depends=$(dpkg-deb -f "$deb" Depends)
    # From dpkg-shlibdeps (linked) and from the hand-written list (opened at run time).
    for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libbullet \
                fonts-dejavu-core libegl1 libgles2 libgl1-mesa-dri; do
      [[ $depends == *"$need"* ]] || fail "Depends lacks $need: $depends"
    done
    dpkg-deb -x "$deb" "$root"
    echo "checked $(basename "$deb"): Depends: $depends"
    ;;
  *) fail "unknown mode $mode" ;;
esac

usr=$root/usr
[ -x "$usr/bin/leapling" ] || fail "no executable at usr/bin/leapling"

# The desktop file: valid, starts the installed command, names the installed icon.
desktop=$usr/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop file $desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
else
  echo "note: desktop-file-validate is not installed; checking the keys only"
fi
grep -qx 'Exec=leapling' "$desktop" || fail "desktop file does not start leapling"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop file does not name the icon $app_id"

# The icon in every hicolor size, each PNG as large as its folder says (width and height from the IHDR chunk).
for size in 16 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$png" ] || fail "no ${size}px icon"
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
svg=$usr/share/icons/hicolor/scalable/apps/$app_id.svg
[ -f "$svg" ] && grep -q '<svg' "$svg" || fail "no scalable icon"

# The AppStream metainfo: valid, and it points at the desktop file.
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli rejects $metainfo"; }
else
  echo "note: appstreamcli is not installed; metainfo not validated"
fi
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"

# The installed game runs from anywhere with nothing of the checkout in reach: in a private mount namespace
# (when we may make one) the source and build trees are covered by empty folders.
hide=()
if unshare --mount true 2>/dev/null; then
  # The build tree first: it may lie inside the source tree.
  hide=(unshare --mount sh -c 'for d in "$1" "$2"; do mount -t tmpfs none "$d"; done; shift 2; exec "$@"' sh "$build" "$src")
else
  echo "note: cannot make a mount namespace here; the source tree stays visible to the run"
fi
mkdir -p "$scratch/home" "$scratch/run"
run() {
  (cd "$scratch/run" && env -u LEAPLING_TUNING HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
    XDG_CONFIG_HOME="$scratch/home/config" SDL_AUDIODRIVER=dummy "${hide[@]}" "$usr/bin/leapling" "$@")
}
check_log() {
  local log=$scratch/$1/leapling.log
  [ -f "$log" ] || fail "$2: no log written to --data-dir"
  grep -q "stopped after $3 frames" "$log" || { cat "$log" >&2; fail "$2: did not run its $3 frames"; }
  if grep -E '^\[(error|warning)\]' "$log" >&2; then fail "$2: the installed game logged the lines above"; fi
}

rc=0
run --headless --scene "Sci-Fi City" --autoplay --frames 120 --data-dir "$scratch/data-headless" \
  2>"$scratch/headless.err" || rc=$?
[ $rc -eq 0 ] || { cat "$scratch/headless.err" >&2; fail "headless run exited with $rc"; }
check_log data-headless "headless run" 120

# Drawn offscreen once: the GL libraries and the DejaVu fonts come from the system, not from us.
SDL_VIDEODRIVER=offscreen run --scene "Sci-Fi City" --frames 10 --data-dir "$scratch/data-drawn" \
  --screenshot "$scratch/shot.png" 2>"$scratch/drawn.err" || rc=$?
[ $rc -eq 0 ] || { cat "$scratch/drawn.err" >&2; fail "drawn run exited with $rc"; }
check_log data-drawn "drawn run" 10
[ -s "$scratch/shot.png" ] || fail "drawn run wrote no screenshot"

echo "installed game ($mode) checked in $root"
