#!/usr/bin/env bash
# Checks a release of the claude CLI against Orva in minutes: installs it
# into a scratch folder (never globally, its updater off), records its
# screens with scripts/record-claude.sh, reads every recorded moment with the
# screen recognition the work screen types by, and runs the test of the work
# screen with that claude, behind npm's link and behind a wrapper script that
# execs it (the shape of the local installer's ~/.claude/local/claude).
# Prints what no longer matches, and names the scenario of each difference.
#
#   scripts/check-claude.sh [VERSION|latest]     (default: latest)
#
# Needs npm. On a fresh clone it installs the packages the build needs and
# configures the build folder first (as ./test.sh does); then it builds only
# what it runs. Nothing in the project changes: the recordings stay in the
# scratch folder, whose path
# is printed. To adopt the version, copy its folder into
# tests/terminal/claude/recordings/ (./test.sh then installs and tests that
# version), and add rows to tests/terminal/claude/ClaudeMoments.cpp where the
# new version shows something else at a moment (see docs/testing.md).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVA_BUILD_DIR:-$root/build}
wanted=${1:-latest}
export DISABLE_AUTOUPDATER=1

if ! command -v npm >/dev/null 2>&1; then
    echo "npm is not installed: cannot fetch the claude CLI" >&2
    exit 2
fi
if [[ ! -f $build/build.ninja ]]; then
    echo "no build in $build yet: configuring one"
    # shellcheck source=setup.sh
    source "$root/scripts/setup.sh"
    # setup.sh stops at the first failing command; this script reports them.
    set +e
    orva_install_packages || exit 2
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ORVA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null || exit 2
fi
echo "building what the check runs"
cmake --build "$build" --parallel "$(nproc)" \
    --target orva-pty-record orva_terminal_claude_screen_tests orva_ui_screens_work_real_claude >/dev/null || exit 2

work=$(mktemp -d /tmp/orva-check-claude.XXXXXX)
chmod 755 "$work"
echo "scratch folder: $work"
if ! npm install --prefix "$work/cli" --no-audit --no-fund "@anthropic-ai/claude-code@$wanted" > "$work/npm.log" 2>&1; then
    echo "npm could not install @anthropic-ai/claude-code@$wanted (see $work/npm.log)" >&2
    exit 2
fi
chmod -R a+rX "$work/cli"
claude=$work/cli/node_modules/.bin/claude
version=$("$claude" --version 2>/dev/null | awk '{print $1}')
[[ -n $version ]] || { echo "the installed claude gives no version" >&2; exit 2; }
echo "claude $version"

recorded=$root/tests/terminal/claude/recordings
known=$(ls "$recorded" | grep -E '^[0-9]+(\.[0-9]+)*$' | sort -V | tr '\n' ' ')
echo "recorded before: $known"

status=0
# The scenarios (or tests) found to differ, for the summary.
differences=()
echo
echo "== recording its screens"
if ! ORVA_RECORDINGS_OUT="$work/recordings" "$root/scripts/record-claude.sh" "$claude" > "$work/record.log" 2>&1; then
    echo "recording failed (see $work/record.log)"
    status=1
fi
if grep -E "did not go as scripted|timed out" "$work/record.log"; then
    status=1
    while read -r scenario; do
        differences+=("recording of $scenario")
    done < <(grep -oE "^[a-z0-9-]+: did not go as scripted" "$work/record.log" | cut -d: -f1 | sort -u)
fi

echo
echo "== the recognition over every recorded moment"
if ORVA_CLAUDE_RECORDINGS="$work/recordings" ORVA_CLAUDE_VERSIONS="$version" \
    "$build/tests/terminal/claude/orva_terminal_claude_screen_tests" --gtest_filter='ClaudeScreenRecordings.*' \
    > "$work/recognition.log" 2>&1; then
    echo "every moment reads as before"
else
    status=1
    echo "what no longer matches (scenario, moment, and the screen as read):"
    grep -E "Failure$|^no mark|^no recording|^  (screen|names|known)$|Which is|^(input prompt|question|unknown) \(|ClaudeMoments.cpp:[0-9]+: |ClaudeScreenTest.cpp:[0-9]+: claude" \
        "$work/recognition.log" | grep -vE "Failure$" | sed -E 's#^/[^ ]*/([A-Za-z]+\.cpp):[0-9]+: #  #' | head -n 200
    echo "(all of it: $work/recognition.log)"
    # Each failure's trace names the version, the scenario and the size.
    while read -r scenario; do
        differences+=("recognition of $scenario")
    done < <(grep -oE "claude [0-9.]+: [a-z0-9-]+" "$work/recognition.log" | sed -E 's/^claude [0-9.]+: //' | sort -u)
fi

echo
echo "== the work screen with this claude"
if QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ORVA_REAL_CLAUDE="$claude" \
    "$build/tests/ui/screens/work/realclaude/orva_ui_screens_work_real_claude" \
    -input "$root/tests/ui/screens/work/realclaude" > "$work/work-screen.log" 2>&1; then
    echo "passed"
else
    status=1
    grep -E "^(FAIL!|SKIP)|^   (Loc|Actual|Expected)" -A1 "$work/work-screen.log" | head -n 40
    echo "(all of it: $work/work-screen.log)"
    while read -r name; do
        differences+=("work screen: $name")
    done < <(grep -oE "^FAIL!  : RealClaude::[A-Za-z_]+" "$work/work-screen.log" | sed -E 's/^FAIL!  : RealClaude:://' | sort -u)
fi

echo
if [[ $status -eq 0 ]]; then
    echo "claude $version: everything matches. To adopt it: cp -r $work/recordings/$version $recorded/"
else
    echo "claude $version: what no longer matches, by scenario:"
    if [[ ${#differences[@]} -eq 0 ]]; then
        echo "  (no scenario named: see the logs above)"
    else
        printf '  %s\n' "${differences[@]}"
    fi
    echo "the recordings are in $work/recordings/$version"
fi
exit $status
