#!/usr/bin/env bash
# The manual page's EXIT STATUS against the game itself: the line the game ends with when there
# is no display, and every other line it can end with, as the program holds them, are each named
# there, as is the ordinary shutdown of a window closed during start-up.
# Usage: manual_test.sh GAME MANUAL-PAGE (the page as the build fills it in, before compression)
set -euo pipefail
game=$1
page=$2
fail() { echo "FAIL: $*"; exit 1; }

# The section as text: its lines joined, without the requests and font changes.
section=$(awk '/^\.SH/ { inside = ($0 ~ /^\.SH EXIT STATUS/); next } inside && !/^\.(TP|RS|RE)$/' "$page" |
  sed -e 's/^\.B //' -e 's/\\f[BIR]//g' -e 's/\\-/-/g' | tr '\n' ' ')
[ -n "$section" ] || fail "the manual page has no EXIT STATUS"

status=0
line=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || fail "with no display the game ends with status $status, not 1"
reason=${line#Vexmoor: }
reason=${reason%% (*}
because=$(sed -n 's/.*(\(.*\))$/\1/p' <<<"$line")
[ "$because" = "DISPLAY is not set" ] || fail "with no display the game says: $line"
for text in "Vexmoor: $reason" "$because"; do
  grep -q -F -- "$text" <<<"$section" || fail "EXIT STATUS does not name \"$text\""
done

# Every line of the game's own that ends it, as the program holds it, up to its reason.
mapfile -t lines < <(strings -a "$game" | grep '^Vexmoor: ' | sed 's/: %s$//' | sort -u)
[ "${#lines[@]}" -ge 3 ] || fail "found only ${#lines[@]} lines in the game: ${lines[*]}"
for text in "${lines[@]}"; do
  grep -q -F -- "$text" <<<"$section" || fail "EXIT STATUS does not name \"$text\""
done
grep -q -F 'closed while the game is still starting up' <<<"$section" ||
  fail "EXIT STATUS does not say that a window closed during start-up ends with status 0"
echo "EXIT STATUS names the game's ${#lines[@]} lines"
