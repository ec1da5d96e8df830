#!/usr/bin/env bash
# `stuntdrive play` in a real terminal (tmux): a person's first game from the privacy panel to a won
# level and back to the menu with the prize paid, using only the keys the help line shows; Q
# restores the terminal; the money is still there at the next start. Also the refusals: no
# terminal, and a terminal smaller than 80x24.
#
# Usage: play_tmux_test.sh STUNTDRIVE
set -euo pipefail

exe=${1:?usage: play_tmux_test.sh STUNTDRIVE}
if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi

work=$(mktemp -d)
sock="sd-play-$$"
session=play
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

tm() { tmux -L "$sock" -f /dev/null "$@"; }
screen() { tm capture-pane -p -t "$session" 2>/dev/null || true; }
fail() {
  echo "FAIL: $*"
  echo "--- the terminal showed:"
  screen
  exit 1
}
step() { echo "ok: $*"; }
keys() { tm send-keys -t "$session" "$@"; }
shows() { screen | grep -qF -- "$1"; }
wait_for() {
  local text=$1 limit=${2:-10}
  local end=$((SECONDS + limit))
  while ((SECONDS < end)); do
    shows "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" did not show within ${limit}s"
}
# Tabs until the button is the focused one, drawn as [>caption<].
focus() {
  local caption=$1
  for _ in $(seq 1 120); do
    shows "[>$caption<]" && return 0
    keys Tab
    sleep 0.03
  done
  fail "Tab never reached the button \"$caption\""
}
# Starts the game in a fresh tmux session of the given size; the shell around it records the exit
# code and the terminal settings before and after.
start() {
  local cols=$1 rows=$2 profile=$3
  tm kill-session -t "$session" 2>/dev/null || true
  rm -f "$work/exit" "$work/stty.before" "$work/stty.after"
  tm new-session -d -s "$session" -x "$cols" -y "$rows" \
    "stty -g > '$work/stty.before'; '$exe' play --terminal --profile '$profile'; echo \$? > '$work/exit'; \
stty -g > '$work/stty.after'; echo GAME-ENDED; sleep 120"
}
ended() {
  wait_for GAME-ENDED "${1:-10}"
  cat "$work/exit"
}

# Not a terminal: a clear message and exit code 2, before anything is written.
set +e
out=$("$exe" play --terminal --profile "$work/none.db" </dev/null 2>&1)
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "without a terminal the exit code was $rc, not 2: $out"
grep -q "must be a terminal" <<<"$out" || fail "without a terminal the message was: $out"
step "not a terminal: exit 2 with \"$out\""

# Too small a terminal: the same.
start 70 20 "$work/small.db"
rc=$(ended)
[ "$rc" = 2 ] || fail "a 70x20 terminal gave exit code $rc, not 2"
shows "needs at least 80x24" || fail "a 70x20 terminal gave no clear message"
step "70x20 terminal: exit 2 with a message"

# The first game.
start 80 24 "$work/profile.db"
wait_for "[ Accept ]" 10
shows "Enter/Space press" || fail "the help line does not say how to press a button"
focus Accept
keys Enter
wait_for "Money 0  Keys 0" 15
step "privacy panel accepted, the menu shows the balances"

focus "Riro Dedo 1"
keys Enter
wait_for "Riro Dedo 1  |" 10
shows "Up gas" || fail "the level's help line does not say how to drive"
step "the level started"

# Up, as a held key repeats it, until the finish.
end=$((SECONDS + 40))
while ! shows "Level complete!"; do
  ((SECONDS < end)) || fail "the car did not reach the finish within 40s"
  for _ in $(seq 1 10); do
    keys Up
    sleep 0.04
  done
done
shows "+100" || fail "the finish panel shows no prize"
shows "Money 100" || fail "the finish panel shows no paid balance"
step "drove to the finish: +100 paid"

focus Menu
keys Enter
wait_for "Money 100  Keys 0" 10
step "back in the menu with the money paid"

keys q
wait_for "Quit Stunt Drive?" 5
shows "Your progress is saved." || fail "the quit question does not say the progress is saved"
keys y
rc=$(ended 5)
[ "$rc" = 0 ] || fail "Q ended the game with exit code $rc"
cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal settings were not restored"
[ "$(tm display-message -p -t "$session" '#{alternate_on}')" = 0 ] ||
  fail "the terminal was left on the game's screen"
[ "$(tm display-message -p -t "$session" '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
step "Q quit with the terminal restored"

# The next start remembers the accepted policy and the money.
start 100 30 "$work/profile.db"
wait_for "Money 100  Keys 0" 10
keys q
wait_for "Quit Stunt Drive?" 5
keys Enter
rc=$(ended 5)
[ "$rc" = 0 ] || fail "the second game ended with exit code $rc"
step "the next start shows the menu with the money kept"
echo "PASS"
