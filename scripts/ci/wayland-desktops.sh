#!/usr/bin/env bash
# CI: the program natively on Wayland under the compositors of the two desktops Debian installs by default,
# GNOME's mutter and KDE Plasma's KWin, each nested in an Xvfb display of 1366x768 pixels, at scale 1 and 2.
# Key presses and clicks sent with xdotool to that display reach the program as real Wayland input.
# - tst_nativewindows: start-up, Alt+N, a check with its pause, the About box, the password dialog, the
#   settings and the "Fehler" box (each transient for the main window, modal, without minimise or maximise in
#   its flags, left with Enter or Esc); a real click on the main window while a dialog is open, and a dialog
#   minimised, after which the dialog has the keyboard again and a real Esc closes it; every control that Tab
#   reaches lies within what is shown of the window, whatever size the compositor gave it;
# - its Wayland log: every dialog is set_parent to the window that opened it;
# - under mutter 43, the pictures of the About box and the password dialog, read by OCR: each shows its
#   whole title;
# - the program itself: its app_id is the desktop entry's name, and starting it asks for no activation and,
#   under KWin, has no window marked urgent;
# - reported, not counted: how often the program asked to activate its main window during the test, and how
#   often KWin marked it urgent then (a KWin script watches for it).
# - pictures of the screen with each window, and the logs, are kept in build/wayland-desktop-shots/.
# Under KWin 6 a minimised modal dialog takes its main window along; the test then brings the program back as
# Plasma's task bar does. scripts/ci/debian13.sh runs this script on Debian 13 as well.
# Runs as root (mutter and KWin run nested as any user); installs what it needs with apt-get; safe to repeat.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${TAVESSA_BUILD_DIR:-$here/build}
shots=$build_dir/wayland-desktop-shots
start=$SECONDS

packages=(mutter kwin-wayland kwin-style-breeze qt6-wayland xvfb xauth xdotool x11-apps dbus tesseract-ocr)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        "${missing[@]}"
fi
bash "$here/scripts/setup.sh" build -DTAVESSA_WERROR=ON
built=$SECONDS

work=$(mktemp -d)
rm -rf "$shots"
mkdir -p "$shots"
xvfb_pid=
compositor_pid=
cleanup() {
    [ -z "$compositor_pid" ] || kill -- -"$compositor_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# KWin's binary carries a file capability (CAP_SYS_NICE for its real-time thread), which a container without
# that capability refuses to execute; a copy has none and runs all the same.
cp /usr/bin/kwin_wayland "$work/kwin_wayland"

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
# Xvfb picks a free display number and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
display=:$(head -n 1 "$work/display")

socket=tavessa-desktop
start_compositor() { # mutter|kwin scale
    rm -f "$work/run/$socket" "$work/run/$socket.lock"
    case "$1" in
    mutter)
        setsid env DISPLAY="$display" MUTTER_DEBUG_DUMMY_MODE_SPECS=1366x768 MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$2" \
            dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display "$socket" \
            >"$work/compositor.log" 2>&1 &
        ;;
    kwin)
        # The window KWin opens on the X display is its output in logical units: 1366x768 pixels at both scales.
        # The address of its D-Bus session is kept for the KWin scripts below, whose output it logs.
        setsid env DISPLAY="$display" QT_LOGGING_RULES=kwin_scripting.debug=true dbus-run-session -- \
            sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"' "$work/bus" \
            "$work/kwin_wayland" --x11-display "$display" \
            --width $((1366 / $2)) --height $((768 / $2)) --scale "$2" --socket "$socket" --no-lockscreen \
            --no-global-shortcuts --no-kactivities >"$work/compositor.log" 2>&1 &
        ;;
    esac
    # Its own process group: the compositor, its D-Bus session and what they started all end together.
    compositor_pid=$!
    for _ in $(seq 600); do
        [ -S "$work/run/$socket" ] && sleep 1 && return 0
        sleep 0.1
    done
    cat "$work/compositor.log" >&2
    echo "$1 did not start" >&2
    exit 1
}

# A KWin left behind without its X display spins at real-time priority, so the whole group is ended.
stop_compositor() {
    kill -- -"$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
    compositor_pid=
}

# Runs a KWin script in the nested KWin over its D-Bus session: kwin-script.sh FILE NAME [stay]; unloaded once
# run unless it is to stay.
cat >"$work/kwin-script.sh" <<EOF
#!/bin/sh
export DBUS_SESSION_BUS_ADDRESS=\$(cat "$work/bus")
call() { dbus-send --session --print-reply --dest=org.kde.KWin /Scripting "org.kde.kwin.Scripting.\$@" >/dev/null; }
call loadScript string:"\$1" string:"\$2"
call start
[ "\$3" = stay ] || call unloadScript string:"\$2"
EOF
# Which of the program's windows KWin marks urgent (demands attention), written to KWin's log; KWin 6 calls
# the signal windowAdded, KWin 5 clientAdded.
cat >"$work/urgent.js" <<'EOF'
function watch(window) {
    if (window.resourceClass != "de.tavessa.Tavessa")
        return;
    print("tavessa-window: " + window.caption);
    window.demandsAttentionChanged.connect(function () {
        if (window.demandsAttention)
            print("tavessa-urgent: " + (window.transient ? "dialog " : "main window ") + window.caption);
    });
}
(workspace.windowAdded || workspace.clientAdded).connect(watch);
EOF
# KWin 6 minimises the main window together with its modal dialog (Qt 6.8 says which dialogs are modal, with
# xdg_dialog_v1); the learner brings both back from Plasma's task bar, which activates the program's main
# window. The nested KWin has no task bar, so a KWin script does what it does.
cat >"$work/taskbar.js" <<'EOF'
for (const window of workspace.windowList()) {
    if (window.resourceClass === "de.tavessa.Tavessa" && !window.transient)
        workspace.activeWindow = window;
}
EOF
printf '#!/bin/sh\nexec "%s" "%s" tavessa-taskbar\n' "$work/kwin-script.sh" "$work/taskbar.js" >"$work/taskbar.sh"
chmod +x "$work/kwin-script.sh" "$work/taskbar.sh"
mutter_major=$(mutter --version 2>/dev/null | grep -oE '[0-9]+' | head -n 1 || true)
kwin_major=$("$work/kwin_wayland" --version 2>/dev/null | grep -oE '[0-9]+' | head -n 1 || true)

program_env=(env WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland LANG=C.UTF-8 DISPLAY=)

# An object in a WAYLAND_DEBUG log: libwayland 1.21 (Debian 12) writes xdg_toplevel@12, 1.23 (Debian 13)
# xdg_toplevel#12.
id='[@#][0-9]+'

# Every toplevel after the first (the main window) is made transient for another with set_parent.
check_parents() { # log setting
    local toplevels parents
    toplevels=$(grep -cE -- "-> xdg_surface$id\\.get_toplevel" "$1" || true)
    parents=$(grep -cE -- "-> xdg_toplevel$id\\.set_parent\\(xdg_toplevel$id" "$1" || true)
    if [ "$toplevels" -lt 2 ] || [ "$parents" -lt $((toplevels - 1)) ]; then
        fail "$parents of $toplevels windows were made transient with set_parent ($2)"
    fi
}

# How often the program asked to activate its main window (the first toplevel) with xdg_activation_v1.
main_window_activations() { # log
    awk '
        { line = $0; gsub(/[@#]/, "#", line) }
        match(line, /get_xdg_surface\(new id xdg_surface#[0-9]+, wl_surface#[0-9]+\)/) {
            split(substr(line, RSTART, RLENGTH), part, /[#,)]/)
            surface[part[2]] = part[4]
        }
        main == "" && match(line, /-> xdg_surface#[0-9]+\.get_toplevel/) {
            split(substr(line, RSTART, RLENGTH), part, /[#.]/)
            main = surface[part[2]]
        }
        main != "" && match(line, /-> xdg_activation_v1#[0-9]+\.activate\("[^"]*", wl_surface#[0-9]+\)/) {
            split(substr(line, RSTART, RLENGTH), part, /[#)]/)
            if (part[3] == main) asked++
        }
        END { print asked + 0 }' "$1"
}

# TAVESSA_DESKTOPS picks some of them, e.g. "kwin:2".
for run in ${TAVESSA_DESKTOPS:-mutter:1 mutter:2 kwin:1 kwin:2}; do
    compositor=${run%:*}
    scale=${run#*:}
    setting="$compositor, scale $scale"
    # The desktop's name as GNOME and Plasma sessions set it: Qt 6.8 draws GNOME's kind of title bar by it.
    desktop=GNOME
    [ "$compositor" = kwin ] && desktop=KDE
    echo "== $setting"
    begun=$SECONDS
    start_compositor "$compositor" "$scale"
    if [ "$compositor" = kwin ] && ! "$work/kwin-script.sh" "$work/urgent.js" tavessa-urgent stay; then
        fail "KWin did not run the script that watches for urgent windows ($setting)"
    fi
    pictures=$shots/$compositor-scale$scale
    mkdir -p "$pictures"

    # A place on the main window that no dialog covers: the compositors centre the main window on the
    # output (at twice the scale it fills it) and put the dialogs above its middle.
    click="60 $((768 / 2 + 40 * scale))"
    task_bar=
    [ "$compositor" = kwin ] && [ "${kwin_major:-5}" -ge 6 ] && task_bar=$work/taskbar.sh
    "${program_env[@]}" XDG_CURRENT_DESKTOP="$desktop" WAYLAND_DEBUG=client TAVESSA_SHOTS_DIR="$pictures" \
        TAVESSA_FROM_TASK_BAR="$task_bar" TAVESSA_SHOTS_XDISPLAY="$display" TAVESSA_CLICK_MAIN="$click" \
        DISPLAY="$display" "$build_dir/tests/tst_nativewindows" >"$work/native.log" 2>"$work/native-wayland.log" || true
    counted=$(grep -E '^FAIL' "$work/native.log" || true)
    if [ -n "$counted" ] || ! grep -q '^Totals:' "$work/native.log"; then
        [ -n "$counted" ] && echo "$counted" >&2
        grep -q '^Totals:' "$work/native.log" || tail -n 20 "$work/native.log" >&2
        fail "tst_nativewindows ($setting)"
    fi
    check_parents "$work/native-wayland.log" "$setting"
    # Open: Qt asks for the activation of a window whose keyboard focus changed by real keys, so a request for
    # the main window can arrive while a dialog has the keyboard, and a compositor may mark it urgent.
    # Reported, not counted.
    asked=$(main_window_activations "$work/native-wayland.log")
    [ "$asked" -eq 0 ] || echo "open: $asked activation request(s) for the main window ($setting)"

    # Open as well: KWin may mark the main window urgent at such a request. Reported, not counted.
    if [ "$compositor" = kwin ] && ! grep -q 'tavessa-window:' "$work/compositor.log"; then
        fail "the KWin script saw none of the program's windows ($setting)"
    fi
    urgent=$(grep -c 'tavessa-urgent: main window' "$work/compositor.log" || true)
    [ "$urgent" -eq 0 ] || echo "open: KWin marked the main window urgent $urgent time(s) ($setting)"
    marked_before=$(grep -c 'tavessa-urgent:' "$work/compositor.log" || true)

    # The program itself, as a learner starts it.
    "${program_env[@]}" XDG_CURRENT_DESKTOP="$desktop" WAYLAND_DEBUG=client "$build_dir/tavessa" \
        >"$work/program.log" 2>&1 &
    program_pid=$!
    sleep 3
    xwd -root -silent -display "$display" -out "$pictures/program.xwd"
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    grep -qF 'set_app_id("de.tavessa.Tavessa")' "$work/program.log" ||
        fail "the main window's app_id is not de.tavessa.Tavessa ($setting)"
    if grep -qE -- "-> xdg_activation_v1$id\\.activate" "$work/program.log"; then
        fail "the program asked for activation at start-up ($setting)"
    fi
    if [ "$(grep -c 'tavessa-urgent:' "$work/compositor.log" || true)" -gt "$marked_before" ]; then
        fail "KWin marked a window urgent at start-up ($setting)"
    fi
    stop_compositor
    for dump in "$pictures"/*.xwd; do
        python3 "$here/scripts/ci/xwd2png.py" "$dump" "${dump%.xwd}.png" && rm "$dump"
    done
    # Each dialog's whole title in the title bar that Qt 6.4 draws under mutter 43, read from the pictures: it
    # shows a title only between the window icon and its three buttons and cuts a longer one. Read as sparse
    # text, which finds the title bar beside the windows it overlaps. (KWin draws its own title bars, and Qt
    # 6.8 under mutter 48 GNOME's kind, in lighter type that OCR misreads at scale 1 although it is whole.)
    for shown in 'PasswordDlg:Zugangskontrolle .*Einstellungen([^[:alpha:]]|$)' \
        'AboutBox:Programminformationen([^[:alpha:]]|$)'; do
        [ "$compositor" = mutter ] && [ "${mutter_major:-0}" -lt 48 ] || break
        tesseract "$pictures/${shown%%:*}.png" - --psm 11 2>/dev/null >"$pictures/${shown%%:*}.txt" || true
        grep -qE "${shown#*:}" "$pictures/${shown%%:*}.txt" ||
            fail "the title of ${shown%%:*} is not whole in its picture ($setting)"
    done
    # The logs beside the pictures, for a look at what failed.
    cp "$work"/*.log "$pictures/"
    echo "   $((SECONDS - begun)) s"
done

if [ "$failures" -gt 0 ]; then
    echo "wayland-desktops: $failures check(s) failed" >&2
    exit 1
fi
echo "wayland-desktops: all checks passed in $((SECONDS - start)) s (build $((built - start)) s); pictures in $shots"
