#!/usr/bin/python3
"""What a screen reader gets from the running trainer over AT-SPI.

Run inside a private D-Bus session (dbus-run-session); starts its own Xvfb and the program, walks the program's
accessibility tree, presses buttons through their accessible actions and checks what a screen reader is told: on
Qt 6.8 and later an announcement event, before that a notification that appears. Types a
settings password with real key presses (xdotool) and checks that no event a screen reader gets carries it; opens
the About box and checks that its password contact is read. At twice the scale on the 1366x768 screen the window
and every control that Tab reaches lie on the screen.
Usage: atspi_check.py PATH_TO_TAVESSA
"""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30  # seconds for anything to appear


class Failure(Exception):
    pass


def start_xvfb():
    # Xvfb picks a free display and writes its number to the pipe.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def focus_shown_windows(display):
    """Gives the keyboard focus to the shown top-level window, as a window manager would (Xvfb has none)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open display " + display)
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x11.XQueryTree(connection, x11.XDefaultRootWindow(connection), ctypes.byref(root), ctypes.byref(parent),
                       ctypes.byref(children), ctypes.byref(count))
        focused = 0
        for index in range(count.value):
            attributes = XWindowAttributes()
            x11.XGetWindowAttributes(connection, children[index], ctypes.byref(attributes))
            # IsViewable; a tooltip or menu (override-redirect) never gets the focus from a window manager
            if attributes.map_state == 2 and attributes.width > 1 and not attributes.override_redirect:
                x11.XSetInputFocus(connection, children[index], 2, 0)  # RevertToParent, CurrentTime
                focused += 1
        if children:
            x11.XFree(children)
        x11.XSync(connection, 0)
        return focused
    finally:
        x11.XCloseDisplay(connection)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def run_loop(seconds, done=lambda: False):
    """Runs the GLib loop (and so the event listeners) until done() or the time is up."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end and not done():
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)
    return done()


def walk(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == name:
            return app
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


class Tree:
    def __init__(self, app):
        self.objects = list(walk(app))

    def named(self, role, name):
        found = [o for o in self.objects if o.getRole() == role and o.name == name]
        if len(found) != 1:
            raise Failure("%d objects of role %s named %r" % (len(found), pyatspi.Role(role), name))
        return found[0]

    def of_role(self, role):
        return [o for o in self.objects if o.getRole() == role]


class Checker:
    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append("%s: %r, expected %r" % (what, actual, expected))

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)


def press(button):
    action = button.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == "Press":
            action.doAction(index)
            return
    raise Failure("%r has no press action" % button.name)


def start_program(program, display, **extra):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", **extra)
    env.pop("WAYLAND_DISPLAY", None)
    process = subprocess.Popen([program], env=env, start_new_session=True)
    app = None
    deadline = time.monotonic() + TIMEOUT
    while app is None and time.monotonic() < deadline:
        if process.poll() is not None:
            raise Failure("the program ended early with %d" % process.returncode)
        app = find_application("Tavessa")
        if app is None:
            time.sleep(0.2)
    if app is None:
        stop(process)
        raise Failure("the program never showed up on the accessibility bus")
    return process, app


def on_screen(extents, width=1366, height=768):
    x, y, w, h = extents
    return x >= 0 and y >= 0 and x + w <= width and y + h <= height


def check_placement(program, display, check):
    """At twice the scale the window is larger than the 1366x768 screen; it must start on it all the same, and
    every control that Tab reaches must be on screen when it has the focus (the client area scrolls)."""
    focused = []

    def on_focus(event):
        if event.detail1:
            focused.append(event.source)

    process, app = start_program(program, display, QT_SCALE_FACTOR="2")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    try:
        frame = app.getChildAtIndex(0)
        run_loop(TIMEOUT, lambda: frame.getState().contains(pyatspi.STATE_SHOWING))
        extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check.true("window at %d,%d size %dx%d lies off the 1366x768 screen" % tuple(extents),
                   on_screen(extents))

        # The toolkit gives the controls' extents in its own coordinates, the screen's pixels divided by the
        # scale; a control is seen if it lies on that screen and above the status bar.
        screen = (1366 // 2, 768 // 2)
        status_bars = [o for o in Tree(app).of_role(pyatspi.ROLE_STATUS_BAR)
                       if o.getState().contains(pyatspi.STATE_SHOWING)]
        check.equal("status bars", len(status_bars), 1)
        status_top = status_bars[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[1] if status_bars else 0
        activate_main_window(app, display)
        stops = []
        for _ in range(40):
            del focused[:]
            xdotool(display, "key", "Tab")
            if not run_loop(TIMEOUT / 3, lambda: focused):
                raise Failure("Tab moved the focus nowhere at twice the scale")
            run_loop(0.3)  # the client area scrolls once the focus has arrived
            target = focused[-1]
            name = target.name or (target.parent.name if target.parent else "")
            extents = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            stops.append(name)
            check.true("Tab stop %r at %d,%d size %dx%d lies off the screen or under the status bar at twice "
                       "the scale" % ((name,) + tuple(extents)),
                       on_screen(extents, *screen) and extents[1] + extents[3] <= status_top)
        for required in ("neue Formel", "Fehler / Hinweise / Hilfen", "angeforderte Hilfe", "Name"):
            check.true("Tab never reached %r at twice the scale" % required, required in stops)
    finally:
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
        stop(process)


def xdotool(display, *arguments):
    subprocess.run(["xdotool"] + list(arguments), env=dict(os.environ, DISPLAY=display), check=True)


def activate_main_window(app, display):
    """Gives the keyboard to the main window, the only one shown, before keys are pressed."""
    focus_shown_windows(display)
    if not run_loop(TIMEOUT, lambda: app.getChildAtIndex(0).getState().contains(pyatspi.STATE_ACTIVE)):
        raise Failure("the main window never became active")
    run_loop(0.5)


def open_program_menu(app, display, key="alt+p"):
    """Opens the menu "Programm" with `key` (Alt+P or F10), its first item active. The X server has no window manager, so the
    keys go wherever the focus was last set; a second try after setting it again covers a key that was lost."""
    def shown():
        return any(o.name == "Einstellungen" and o.getState().contains(pyatspi.STATE_SHOWING)
                   for o in Tree(app).of_role(pyatspi.ROLE_MENU_ITEM))

    for attempt in range(3):
        activate_main_window(app, display)
        xdotool(display, "key", key)
        if run_loop(TIMEOUT / 3, shown):
            run_loop(0.3)
            return
    raise Failure("the menu Programm never opened with " + key)


def check_password_kept(app, display, check):
    """Types a password into the settings' password dialog as a person would and listens to every object event
    meanwhile: none may carry a typed character. The field's text events carry one asterisk a character."""
    password = "kupfer"
    events = []

    def on_object_event(event):
        events.append((event.type, event.source, str(event.any_data)))

    # "Einstellungen" in the menu "Programm" opens the password dialog, which takes the focus.
    open_program_menu(app, display)
    xdotool(display, "key", "Return")

    def password_field():
        found = [o for o in Tree(app).objects if o.name == "Bitte das Passwort eingeben" and
                 o.getState().contains(pyatspi.STATE_SHOWING)]
        return found[0] if found else None

    if not run_loop(TIMEOUT, lambda: password_field() is not None):
        raise Failure("the password dialog never showed")
    field = password_field()
    focus_shown_windows(display)
    if not run_loop(TIMEOUT, lambda: field.getState().contains(pyatspi.STATE_FOCUSED)):
        raise Failure("the password field never took the focus")
    check.equal("password field role", field.getRole(), pyatspi.ROLE_PASSWORD_TEXT)

    pyatspi.Registry.registerEventListener(on_object_event, "object")
    try:
        xdotool(display, "type", "--delay", "150", password)
        typed = run_loop(TIMEOUT, lambda: field.queryText().characterCount == len(password))
        check.true("the typed password never arrived in the field", typed)
        xdotool(display, "key", "BackSpace")
        run_loop(TIMEOUT, lambda: field.queryText().characterCount == len(password) - 1)
        check.equal("text the field gives a reader", text_of(field), "")
        # Esc closes the dialog, which empties the field.
        xdotool(display, "key", "Escape")
        if not run_loop(TIMEOUT, lambda: password_field() is None):
            raise Failure("Esc did not close the password dialog")
        run_loop(1)
    finally:
        pyatspi.Registry.deregisterEventListener(on_object_event, "object")

    pieces = [password[:length] for length in range(3, len(password) + 1)]
    for kind, source, data in events:
        if kind.startswith("object:text-changed"):
            check.true("%s carries %r, not asterisks" % (kind, data), set(data) <= {"*"})
        else:
            check.true("%s carries %r" % (kind, data), not any(piece in data for piece in pieces))
    inserts = [data for kind, source, data in events
               if kind == "object:text-changed:insert" and source == field]
    check.equal("insert events of the password field, one a keystroke", inserts, ["*"] * len(password))
    removed = [data for kind, source, data in events
               if kind == "object:text-changed:delete" and source == field]
    check.equal("delete events of the password field (Backspace, then Esc)", removed,
                ["*", "*" * (len(password) - 1)])


def check_about_box(app, display, check):
    """The About box's sentence about the password and the contact below it are texts a screen reader reads when
    the box opens: neither may label the other (Orca passes over both then)."""
    sentence = "Das Passwort zum Ändern der Einstellungen gibt es bei:"
    # The menu "?" beside "Programm" (opened with F10), its only item.
    open_program_menu(app, display, "F10")
    xdotool(display, "key", "Right")
    run_loop(0.5)
    xdotool(display, "key", "Return")

    def about_texts():
        return [o for o in Tree(app).of_role(pyatspi.ROLE_LABEL) if o.getState().contains(pyatspi.STATE_SHOWING)
                and (o.name.startswith(sentence) or o.description == sentence)]

    if not run_loop(TIMEOUT, lambda: len(about_texts()) == 2):
        raise Failure("the About box never showed its password contact")
    for text in about_texts():
        relations = [str(relation.getRelationType()) for relation in text.getRelationSet()]
        check.equal("relations of the About box's text %r" % text.name, relations, [])
    contact = [o for o in about_texts() if not o.name.startswith(sentence)]
    check.true("the contact has a name", contact and contact[0].name)
    # Read as the box opens: the sentence, which takes no focus, carries the contact; the contact itself takes
    # the focus and is left for Tab.
    heard = [o.name for o in about_texts() if o.name.startswith(sentence)]
    check.equal("the sentence read as the box opens", heard,
                [sentence + " " + (contact[0].name if contact else "?")])
    check.true("the contact is reached with Tab",
               bool(contact) and contact[0].getState().contains(pyatspi.STATE_FOCUSABLE))
    xdotool(display, "key", "Escape")
    if not run_loop(TIMEOUT, lambda: not about_texts()):
        raise Failure("Esc did not close the About box")


def toolkit_version(app):
    try:
        return tuple(int(part) for part in app.toolkitVersion.split(".")[:2])
    except (AttributeError, NotImplementedError, ValueError, GLib.Error):
        return (0, 0)


def main(program):
    xvfb, display = start_xvfb()
    app_process = None
    focused = []
    announced = []
    check = Checker()

    def on_focus(event):
        if event.detail1:
            focused.append(event.source)

    def on_announcement(event):
        announced.append(str(event.any_data))

    def on_showing(event):
        if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            announced.append(event.source.name)

    try:
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        app_process, app = start_program(program, display)
        print("atspi_check: Qt %s, %s" % (".".join(map(str, toolkit_version(app))),
                                           "announcement events" if toolkit_version(app) >= (6, 8)
                                           else "notifications"))

        def told(_target=None):
            """What the screen reader was told by the action just done, whatever has the focus."""
            run_loop(TIMEOUT, lambda: announced)
            return announced[-1] if announced else None

        if not focus_shown_windows(display):
            raise Failure("no window shown")
        if not run_loop(TIMEOUT, lambda: app.getChildAtIndex(0).getState().contains(pyatspi.STATE_ACTIVE)):
            raise Failure("the window never became active")

        # The worked example KMnO4 with its right answers, as at start-up.
        if not run_loop(TIMEOUT, lambda: any(o.name == "Formel: K Mn O 4" for o in Tree(app).objects)):
            raise Failure("the formula never arrived as one label")
        tree = Tree(app)
        tree.named(pyatspi.ROLE_LABEL, "Formel: K Mn O 4")
        for loose in ("K", "Mn", "O", "4"):
            check.true("formula part %r is read on its own" % loose,
                       not [o for o in tree.of_role(pyatspi.ROLE_LABEL) if o.name == loose])

        fields = ["Name", "Ergebnis", "geprüfte Formeln", "geprüfte OZ", "richtige Formeln", "richtige OZ",
                  "falsche Formeln", "falsche OZ", "angeforderte Hilfe"]
        for name in fields:
            tree.named(pyatspi.ROLE_TEXT, name)
        check.equal("name field", text_of(tree.named(pyatspi.ROLE_TEXT, "Name")), "Kaliumpermanganat      (Beispiel)")
        memo = [o for o in tree.objects if o.name == "Fehler / Hinweise / Hilfen" and
                o.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PARAGRAPH)]
        check.equal("hint lists", len(memo), 1)

        # Each answer box is named by its element; its text is not its name.
        boxes = {o.name for o in tree.of_role(pyatspi.ROLE_COMBO_BOX)
                 if o.getState().contains(pyatspi.STATE_SHOWING)}
        check.equal("answer boxes", boxes,
                    {"Oxidationszahl von K", "Oxidationszahl von Mn", "Oxidationszahl von O"})

        new_formula = tree.named(pyatspi.ROLE_PUSH_BUTTON, "neue Formel")
        check_button = tree.named(pyatspi.ROLE_PUSH_BUTTON, "OZ prüfen")
        help_button = tree.named(pyatspi.ROLE_PUSH_BUTTON, "Hilfe anfordern")
        check.equal("start focus", new_formula.getState().contains(pyatspi.STATE_FOCUSED), True)
        # The worked example is read with the control that has the focus at start.
        check.equal("told at start", new_formula.description,
                    "%s, Formel: K Mn O 4" % text_of(tree.named(pyatspi.ROLE_TEXT, "Name")))

        # "neue Formel": the focus goes to "OZ prüfen", which then tells name and formula.
        del focused[:]
        del announced[:]
        press(new_formula)
        if not run_loop(TIMEOUT, lambda: focused and focused[-1].name == "OZ prüfen"):
            raise Failure("the focus never reached OZ prüfen after neue Formel")
        tree = Tree(app)
        name = text_of(tree.named(pyatspi.ROLE_TEXT, "Name"))
        formula = [o.name for o in tree.of_role(pyatspi.ROLE_LABEL) if o.name.startswith("Formel: ")]
        check.equal("formula labels", len(formula), 1)
        check.equal("told after neue Formel", told(focused[-1]), "%s, %s" % (name, formula[0]))
        symbols = formula[0][len("Formel: "):].split()
        for box in tree.of_role(pyatspi.ROLE_COMBO_BOX):
            if box.getState().contains(pyatspi.STATE_SHOWING):
                check.true("%r names an element of %s" % (box.name, formula[0]),
                           box.name.startswith("Oxidationszahl von ") and box.name.split()[-1] in symbols)

        # Again at once: the focus does not move, and the new formula is told all the same.
        del announced[:]
        press(new_formula)
        run_loop(TIMEOUT, lambda: announced)
        tree = Tree(app)
        name = text_of(tree.named(pyatspi.ROLE_TEXT, "Name"))
        formula = [o.name for o in tree.of_role(pyatspi.ROLE_LABEL) if o.name.startswith("Formel: ")]
        check.equal("told after the second neue Formel", told(), "%s, %s" % (name, formula[0]))

        # "OZ prüfen" with every box at "??": wrong, and the verdict with its line reaches "neue Formel",
        # which has the focus once the pause is over.
        del focused[:]
        del announced[:]
        press(check_button)
        if not run_loop(TIMEOUT, lambda: focused and focused[-1].name == "neue Formel"):
            raise Failure("the focus never came back to neue Formel after OZ prüfen")
        lines = text_of(Tree(app).named(pyatspi.ROLE_TEXT, "Fehler / Hinweise / Hilfen")).splitlines()
        check.true("verdict line in the hint list", lines and lines[-1].endswith("fehlerhaft!"))
        check.equal("told after OZ prüfen", told(focused[-1]), "falsch: " + (lines or [""])[-1])

        # "Hilfe anfordern": the button takes the focus and tells the new help line.
        del focused[:]
        del announced[:]
        press(help_button)
        if not run_loop(TIMEOUT, lambda: focused and focused[-1].name == "Hilfe anfordern"):
            raise Failure("the focus never reached Hilfe anfordern")
        lines = text_of(Tree(app).named(pyatspi.ROLE_TEXT, "Fehler / Hinweise / Hilfen")).splitlines()
        check.equal("told after Hilfe anfordern", told(focused[-1]), lines[-1])
        del announced[:]
        press(help_button)
        run_loop(TIMEOUT, lambda: announced)
        lines = text_of(Tree(app).named(pyatspi.ROLE_TEXT, "Fehler / Hinweise / Hilfen")).splitlines()
        check.equal("told after the second Hilfe anfordern", told(), lines[-1])

        check_password_kept(app, display, check)
        check_about_box(app, display, check)

        stop(app_process)
        check_placement(program, display, check)

        for failure in check.failures:
            print("FAIL:", failure)
        if not check.failures:
            print("atspi_check: names, formula and announcements arrived")
        return 1 if check.failures else 0
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    finally:
        if app_process is not None:
            stop(app_process)
        stop(xvfb)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
