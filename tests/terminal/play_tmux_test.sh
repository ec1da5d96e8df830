#!/usr/bin/env bash
# `stuntdrive play` in a real terminal (tmux): a person's first game from the privacy panel to a won
# level and back to the menu with the prize paid, using only the keys the help line shows; Q
# restores the terminal; the money is still there at the next start. On the way: the privacy link
# on a machine whose opener finds no browser leaves the screen intact and says so in the status
# line; the daily gift is claimed in its panel and the focus comes back to the gift button; a
# bought car shows as owned on the same screen; a fall off the track says so. Also the refusals:
# no terminal, and a terminal smaller than 80x24.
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

# An opener that finds no browser, as on a machine without one: it complains on standard error.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' \
  >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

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
    "stty -g > '$work/stty.before'; PATH='$work/bin':\$PATH '$exe' play --terminal --profile '$profile'; \
echo \$? > '$work/exit'; \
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

# The privacy link, with no browser to open it: the panel stays whole, the status line says why.
focus "Privacy policy"
keys Enter
wait_for "Could not open the link: no web browser on this machine" 10
shows "| We use your data" || fail "the privacy panel is no longer drawn whole"
screen | grep -q "xdg-open: no method" && fail "the opener's complaint reached the screen"
keys C-l
sleep 0.3
shows "[ Accept ]" || fail "Ctrl-L left the screen without the panel"
[ "$(screen | tail -n 2 | head -n 1)" = " Could not open the link: no web browser on this machine" ] ||
  fail "the message is not on the status line above the help line"
step "the privacy link without a browser: the panel intact, the reason in the status line"

focus Accept
keys Enter
wait_for "Money 0  Keys 0" 15
step "privacy panel accepted, the menu shows the balances"

# The daily gift, claimed in its panel; closing it gives the focus back to the gift button.
focus "Daily gift"
keys Enter
wait_for "| DAILY GIFTS" 5
wait_for "[>Claim<]" 5
keys Enter
wait_for "| REWARD" 5
focus "No, thanks"
keys Enter
wait_for "[>Claimed<]" 5
keys Escape
wait_for "[>Daily gift<]" 5
shows "DAILY GIFTS" && fail "Esc did not close the gift panel"
keys PageUp PageUp PageUp
wait_for "Money 50  Keys 0" 5
step "the daily gift claimed in its panel, the focus back on the gift button"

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
shows "Money 150" || fail "the finish panel shows no paid balance"
step "drove to the finish: +100 paid"

focus Menu
keys Enter
wait_for "Money 150  Keys 0" 10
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
wait_for "Money 150  Keys 0" 10
keys q
wait_for "Quit Stunt Drive?" 5
keys Enter
rc=$(ended 5)
[ "$rc" = 0 ] || fail "the second game ended with exit code $rc"
step "the next start shows the menu with the money kept"

# A car bought from the garage shows as owned on the same screen, the focus on its select button;
# one the money does not cover says what it needs.
"$exe" profile --profile "$work/profile.db" set MoneyAmount int 450 >/dev/null
start 100 30 "$work/profile.db"
wait_for "Money 450  Keys 0" 10
# After the first win the rating prompt opens over the garage: Esc says "Not now".
wait_for "| Enjoying Stunt Drive? Rate us!" 5
keys Escape
sleep 0.3
shows "Rate us!" && fail "Esc did not close the rating prompt"
focus "Drive Rookie"
keys Right
wait_for "< 2/27 >  Urban" 5
wait_for "Hatchback (locked)" 5
focus "Buy 300"
keys Enter
wait_for "Hatchback (owned)" 5
shows "[>Drive Hatchback<]" || fail "the focus left the page of the car just bought"
shows "Money 150" || fail "the price was not taken"
keys Right
wait_for "< 3/27 >  Classic" 5
focus "Buy 900"
keys Enter
wait_for "Needs 900 money; you have 150" 5
step "a bought car shows as owned at once; a dearer one says what it needs"

# Off the side of the track: the fall says what happened while the level reloads.
focus "Riro Dedo 1"
keys Enter
wait_for "Riro Dedo 1  |" 10
end=$((SECONDS + 30))
while ! shows "You fell off the track"; do
  ((SECONDS < end)) || fail "the car did not fall off the track within 30s"
  for _ in $(seq 1 5); do
    keys Left Up
    sleep 0.04
  done
done
shows "| Loading..." || fail "the fall's message is not on the loading screen"
step "a fall off the track says so"
keys q
wait_for "Quit Stunt Drive?" 5
keys y
rc=$(ended 5)
[ "$rc" = 0 ] || fail "the third game ended with exit code $rc"
echo "PASS"
