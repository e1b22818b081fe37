# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows suites that wait for one of Wine's windows.

# Until a window named <pattern> shows, for <seconds> at most. (xdotool's own
# --sync stops at an X error when a window it looks at goes meanwhile, as
# Wine's short-lived ones do: each look is one search, again until the limit.)
window_shows() { # seconds, pattern
    local until=$(( $(date +%s) + $1 ))
    until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.2
    done
}
