#!/usr/bin/env bash
# CI: the program natively on Wayland, in a headless sway (wlroots) with QT_QPA_PLATFORM=wayland. At scale 1 and
# 2 on a 1366x768 output, with and without a panel, windows floating as on a stacking desktop:
# - tst_nativewindows: start-up, Alt+N, a check with the 3-second pause, the About box, the password dialog
#   and the settings (each transient for the main window, modal, left with Enter or Esc), the "Fehler" box;
# - the program itself: its app_id is the desktop entry's name, its window with the title bar sway draws lies
#   wholly on the output and clear of the panel, and starting it asks for no activation and marks nothing
#   urgent (dialogs opened with real key presses are not covered: see the README);
# - pictures of the screen with each window are kept in build/wayland-shots/ for a look by eye;
# - the package depends on the package that holds Qt's Wayland platform plugin;
# - then the same under GNOME's and KDE's compositors, nested in Xvfb: scripts/ci/wayland-desktops.sh.
# sway refuses to run as root, so it runs as the unprivileged user tavessa-ci, made here when missing.
# Installs what it needs with apt-get; safe to repeat.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${TAVESSA_BUILD_DIR:-$here/build}
shots=$build_dir/wayland-shots

packages=(sway qt6-wayland grim jq procps)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
fi
bash "$here/scripts/setup.sh" build -DTAVESSA_WERROR=ON

user=tavessa-ci
if ! id "$user" >/dev/null 2>&1; then
    "${sudo[@]}" useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
work=$(mktemp -d)
chmod 755 "$work"
rm -rf "$shots"
mkdir -p "$shots"
"${sudo[@]}" chown "$user" "$shots"
sway_pid=
# Everything the session started: sway starts its panel, swaybar, in a session of its own, and a swaybar that
# outlives sway spins on a whole processor until the machine stops. The user runs nothing but these checks.
end_session() {
    "${sudo[@]}" pkill -KILL -u "$user" 2>/dev/null || true
    sway_pid=
}
cleanup() {
    end_session
    "${sudo[@]}" rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs a command as the sway user inside the session.
as_user() {
    "${sudo[@]}" setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH=/usr/bin:/bin HOME="$work" \
        XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$work/run/sway.sock" \
        QT_QPA_PLATFORM=wayland LANG=C.UTF-8 "$@"
}

start_sway() { # scale panel(0/1)
    local config=$work/config
    {
        echo "output HEADLESS-1 resolution 1366x768 scale $1"
        echo 'for_window [app_id=".*"] floating enable'
        if [ "$2" = 1 ]; then
            printf 'bar {\n    position top\n    status_command exec sh -c "echo Tavessa-CI; exec sleep 3600"\n}\n'
        fi
    } >"$config"
    chmod 644 "$config"
    "${sudo[@]}" rm -rf "$work/run"
    "${sudo[@]}" install -d -m 700 -o "$user" "$work/run"
    "${sudo[@]}" setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH=/usr/bin:/bin HOME="$work" \
        XDG_RUNTIME_DIR="$work/run" SWAYSOCK="$work/run/sway.sock" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$config" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    for _ in $(seq 50); do
        [ -S "$work/run/wayland-1" ] && as_user swaymsg -t get_version >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$work/sway.log" >&2
    echo "sway did not start" >&2
    exit 1
}

stop_sway() {
    "${sudo[@]}" kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
    end_session
}

# The tree's window of that title, as JSON, once it is there.
window() {
    local title=$1 tree
    for _ in $(seq 100); do
        tree=$(as_user swaymsg -t get_tree)
        if jq -e --arg t "$title" '[.. | objects | select(.name? == $t and .pid?)] | length > 0' \
            <<<"$tree" >/dev/null; then
            jq -c --arg t "$title" '[.. | objects | select(.type? == "workspace" and .name? != "__i3_scratch")]
                as $ws | [.. | objects | select(.name? == $t and .pid?)][0] + {workspace: $ws[0].rect}' \
                <<<"$tree"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

for scale in 1 2; do
    for panel in 0 1; do
        setting="scale $scale, $([ "$panel" = 1 ] && echo with || echo without) panel"
        echo "== $setting"
        start_sway "$scale" "$panel"

        # The windows and dialogs, driven from inside the program, with a picture of each.
        pictures=$shots/scale$scale-panel$panel
        "${sudo[@]}" install -d -o "$user" "$pictures"
        if ! as_user TAVESSA_SHOTS_DIR="$pictures" "$build_dir/tests/tst_nativewindows" >"$work/native.log" 2>&1; then
            grep -E 'FAIL|Loc' "$work/native.log" >&2 || tail -n 20 "$work/native.log" >&2
            fail "tst_nativewindows ($setting)"
        fi

        # The program itself, as a learner starts it.
        as_user swaymsg -m -t subscribe '["window"]' >"$work/events.log" 2>&1 &
        events_pid=$!
        as_user env WAYLAND_DEBUG=client "$build_dir/tavessa" >"$work/program.log" 2>&1 &
        program_pid=$!
        if main=$(window Tavessa); then
            app_id=$(jq -r .app_id <<<"$main")
            [ "$app_id" = de.tavessa.Tavessa ] || fail "app_id is '$app_id', not de.tavessa.Tavessa ($setting)"
            # The title bar sway draws, its border and the client area lie within the workspace (the output
            # less the panel).
            read -r title_top bottom right left ws_top ws_bottom ws_right < <(jq -r '[
                .workspace.y + .deco_rect.y, .rect.y + .rect.height, .rect.x + .rect.width, .rect.x,
                .workspace.y, .workspace.y + .workspace.height, .workspace.x + .workspace.width] | @tsv' \
                <<<"$main")
            if [ "$title_top" -lt "$ws_top" ] || [ "$bottom" -gt "$ws_bottom" ] || [ "$left" -lt 0 ] ||
                [ "$right" -gt "$ws_right" ]; then
                fail "window from y=$title_top (title bar) to y=$bottom, x=$left..$right, leaves the" \
                    "workspace y=$ws_top..$ws_bottom ($setting)"
            fi
            sleep 0.5
            as_user grim "$pictures/program.png"
        else
            fail "the main window never appeared ($setting)"
        fi
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        kill "$events_pid" 2>/dev/null || true
        wait "$events_pid" 2>/dev/null || true
        if grep -q '"urgent": true' "$work/events.log"; then
            fail "sway marked a window urgent ($setting)"
        fi
        if grep -qE -- '-> xdg_activation_v1@[0-9]+\.activate' "$work/program.log"; then
            fail "the program asked for activation while it had the focus ($setting)"
        fi
        stop_sway
    done
done

# The package depends on what holds the Wayland platform plugin on this release.
plugin_package=$(dpkg -S '*/qt6/plugins/platforms/libqwayland-generic.so' | cut -d: -f1 | head -n 1)
package_dir=${TAVESSA_PACKAGE_DIR:-$build_dir-package}
find_deb() { find "$package_dir" -maxdepth 1 -name 'tavessa_*.deb' 2>/dev/null | head -n 1 || true; }
deb=$(find_deb)
if [ -z "$deb" ]; then
    bash "$here/scripts/setup.sh" package >/dev/null
    deb=$(find_deb)
fi
depends=$(dpkg-deb -f "$deb" Depends)
if ! grep -qE "(^|, )$plugin_package( |,|$)" <<<"$depends"; then
    fail "$(basename "$deb") does not depend on $plugin_package (Depends: $depends)"
fi

desktops_start=$SECONDS
bash "$here/scripts/ci/wayland-desktops.sh" || fail "under mutter and KWin (scripts/ci/wayland-desktops.sh)"
echo "wayland: mutter and KWin took $((SECONDS - desktops_start)) s"

if [ "$failures" -gt 0 ]; then
    echo "wayland: $failures check(s) failed" >&2
    exit 1
fi
echo "wayland: all checks passed; pictures in $shots"
