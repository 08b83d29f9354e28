#!/usr/bin/env bash
# Refreshes docs/screens/*.png, the pictures of the screens the README shows:
# builds the road test, runs it (offscreen, with the software renderer), and
# copies the picture it saved of each screen it passed; then the entry
# screen's pictures of what a person sees when claude fails or is slow, and
# the terminal panel while claude asks its first question.
#
# The pictures show what an ordinary user sees: run as root, the tests run
# through `setpriv` as ORVA_PICTURES_USER (default "orva-pictures", made
# with useradd when missing), so that the shell in the pictures' terminal is
# no root shell (its prompt ends in "%", not "#").
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/setup.sh"
orva_install_packages

if [[ ! -f "$ORVA_BUILD_DIR/build.ninja" ]]; then
    cmake -S "$ORVA_ROOT" -B "$ORVA_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${ORVA_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$ORVA_BUILD_DIR" --parallel "$(nproc)" --target orva_app_road_test orva_ui_screens_entry_pictures \
    orva_ui_screens_work_pictures

pictures="$ORVA_BUILD_DIR/tests/app/pictures"
entry_pictures="$ORVA_BUILD_DIR/tests/ui/screens/entry/pictures"
work_pictures="$ORVA_BUILD_DIR/tests/ui/screens/work/pictures"
rm -rf "$pictures" "$entry_pictures" "$work_pictures"
mkdir -p "$pictures" "$entry_pictures" "$work_pictures"

# Each test runs in a clean environment of its own: a home and a run-time
# folder that belong to whoever runs it, offscreen with the software renderer.
as_user=()
owner=$(id -un)
if [[ $(id -u) == 0 ]]; then
    owner=${ORVA_PICTURES_USER:-orva-pictures}
    id "$owner" >/dev/null 2>&1 || useradd -M -s /bin/sh "$owner"
    as_user=(setpriv --reuid "$owner" --regid "$owner" --init-groups)
    chown "$owner:" "$pictures" "$entry_pictures" "$work_pictures"
fi
scratch=$(mktemp -d /tmp/orva-pictures.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
chown -R "$owner:" "$scratch"
chmod 755 "$scratch"

# run_test PROGRAM [VAR=VALUE...]: one test program, as the ordinary user.
run_test() {
    local program=$1
    shift
    "${as_user[@]}" env -i PATH="$PATH" LANG=C.UTF-8 HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
        QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$@" "$program"
}

run_test "$ORVA_BUILD_DIR/tests/app/orva_app_road_test"

mkdir -p "$ORVA_ROOT/docs/screens"
for screen in onboarding entry interview guiding work dashboard task-popup completion; do
    cp "$pictures/$screen.png" "$ORVA_ROOT/docs/screens/$screen.png"
done

# The entry screen when claude is logged out, and while it is still awaited.
run_test "$ORVA_BUILD_DIR/tests/ui/screens/entry/orva_ui_screens_entry_pictures" \
    ORVA_PICTURES_ONLY=entry_failed_logged_out,entry_waiting_long
cp "$entry_pictures/entry_failed_logged_out.png" "$ORVA_ROOT/docs/screens/entry-logged-out.png"
cp "$entry_pictures/entry_waiting_long.png" "$ORVA_ROOT/docs/screens/entry-waiting.png"

# The terminal panel while claude asks its folder-trust question.
run_test "$ORVA_BUILD_DIR/tests/ui/screens/work/orva_ui_screens_work_pictures" ORVA_PICTURES_ONLY=terminal_claudeAsking
cp "$work_pictures/terminal_claudeAsking.png" "$ORVA_ROOT/docs/screens/work-claude-asking.png"
echo "docs/screens/ refreshed from $pictures, $entry_pictures and $work_pictures"
