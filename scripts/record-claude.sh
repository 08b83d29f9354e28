#!/usr/bin/env bash
# Records the real `claude` CLI in a pseudo-terminal, for the tests of the
# screen recognition and the fake `claude`: its start to the ready prompt, the
# folder-trust question, the bypass-permissions warning, the API-key question,
# the redraw after each answer, keys typed before its first draw, the exit
# after "No, exit", Ctrl+Z in a shell, claude at work (a message retried
# against the API it cannot reach, with a made-up key), and what it says as
# root.
#
#   scripts/record-claude.sh [CLAUDE]
#   ORVA_RECORD_ONLY='ready api-key' scripts/record-claude.sh [CLAUDE]
#
# CLAUDE is the CLI to run (default: the one ./test.sh installs into
# build/claude-cli). Every run gets a scratch HOME holding only
# {"hasCompletedOnboarding": true}, DISABLE_AUTOUPDATER=1 and no API-key
# variables but the made-up one the API-key and at-work runs set; nothing
# needs a network or a login. Run as root, the runs go through `setpriv` as
# ORVA_RECORD_USER (default "orva-record", made with useradd when missing),
# since the CLI refuses its permissions flag to root; the root run itself is
# recorded too.
# The recordings go to tests/terminal/claude/recordings/<version>/ (under
# ORVA_RECORDINGS_OUT instead, when set), one NAME-COLSxROWS.rec each (see
# tools/orva-pty-record.cpp for the format).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
claude=${1:-$root/build/claude-cli/node_modules/.bin/claude}
# An absolute path, the link npm made kept: its name is the command a shell
# types.
claude=$(cd "$(dirname "$claude")" && pwd)/$(basename "$claude")
recorder=$root/build/tools/orva-pty-record
[[ -x $recorder ]] || cmake --build "$root/build" --target orva-pty-record
version=$("$claude" --version | awk '{print $1}')
out=${ORVA_RECORDINGS_OUT:-$root/tests/terminal/claude/recordings}/$version
scenarios=$root/tests/terminal/claude/scenarios
mkdir -p "$out"
work=$(mktemp -d /tmp/orva-record.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# Not a key of anyone's: it only makes the CLI ask about it, and, accepted,
# try to reach the API with it.
api_key=sk-ant-api03-abcdefghijklmnopqrstuvwxyz0123456789-ORVATESTKEY

as_user=()
if [[ $(id -u) == 0 ]]; then
    user=${ORVA_RECORD_USER:-orva-record}
    id "$user" >/dev/null 2>&1 || useradd -M -s /bin/sh "$user"
    as_user=(setpriv --reuid "$user" --regid "$user" --init-groups)
fi

# A scratch home with a project folder, owned by whoever runs the CLI.
fresh_home() {
    local home=$work/$1
    rm -rf "$home"
    mkdir -p "$home/proj"
    printf '{"hasCompletedOnboarding": true}\n' > "$home/.claude.json"
    [[ ${#as_user[@]} -eq 0 ]] || chown -R "${as_user[2]}:${as_user[2]}" "$home"
    echo "$home"
}

# record NAME SIZE HOME [VAR=VALUE...] [-- PROGRAM...]: the scenario
# tests/terminal/claude/scenarios/NAME.script (or one that only waits for the
# end); with ORVA_RECORD_ONLY set, only the names it lists are recorded (the
# first start still runs, unkept, for the home the later runs answer in).
record() {
    local name=$1 size=$2 home=$3 file
    shift 3
    file=$out/$name-$size.rec
    if [[ -n ${ORVA_RECORD_ONLY:-} && " $ORVA_RECORD_ONLY " != *" $name "* ]]; then
        [[ $name == first-start ]] || return 0
        file=$work/unkept.rec
    fi
    local vars=()
    while (($#)) && [[ $1 != -- ]]; do vars+=("$1"); shift; done
    [[ ${1:-} == -- ]] && shift
    local program=("$@")
    ((${#program[@]})) || program=("${as_user[@]}" "$claude" --dangerously-skip-permissions)
    local script=$scenarios/$name.script
    [[ -f $script ]] || { script=$work/script; echo wait-exit > "$script"; }
    "$recorder" --size "$size" --cwd "$home/proj" --script "$script" --out "$file" -- \
        env -i HOME="$home" PATH="$(dirname "$claude"):/usr/bin:/bin" TERM=xterm-256color LANG=C.UTF-8 \
        DISABLE_AUTOUPDATER=1 "${vars[@]}" "${program[@]}" || echo "$name-$size: did not go as scripted (see its end)"
    [[ $file == "$out"/* ]] || return 0
    sed -i "1a # claude $version, $(date -u +%Y-%m-%d)" "$file"
    echo "recorded $name-$size"
}

for size in 100x30 80x24; do
    record first-start "$size" "$(fresh_home first)"
    # The same home again: trust and the warning are answered.
    record ready "$size" "$work/first"
    record early-keys "$size" "$work/first"
    record after-error "$size" "$work/first"
    record bypass-no "$size" "$(fresh_home bypass-no)"
    record trust-no "$size" "$(fresh_home trust-no)"
    record trust-escape "$size" "$(fresh_home trust-escape)"
    # Trust is answered for the home's folder by its own earlier run.
    record api-key "$size" "$work/first" ANTHROPIC_API_KEY="$api_key"
    # A new home: every question asked, the key accepted, so a message sent
    # is retried against the API that cannot be reached.
    record at-work "$size" "$(fresh_home at-work)" ANTHROPIC_API_KEY="$api_key"
done
record ctrl-z 100x30 "$work/first" -- "${as_user[@]}" /bin/zsh -f -i
if [[ $(id -u) == 0 ]]; then
    record root-refused 100x30 "$(fresh_home root)" -- "$claude" --dangerously-skip-permissions
fi
echo "recordings of claude $version in $out"
