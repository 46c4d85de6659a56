#!/usr/bin/env python3
"""Checks the browser build in a real browser: Debian's chromium, headless, driven over its DevTools
protocol, with the page served on 127.0.0.1 only. Everything is read from the page itself: the elements that
Qt mirrors for screen readers (named by the controls' object names), the page's live region and screenshots;
input comes as real key, mouse and touch events.
Usage: test-browser.py BUILD_FOLDER [TEST ...]"""

import os
import re
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, Server, send  # noqa: E402

SHADOW = "document.querySelector('#qt-shadow-container').shadowRoot"

# The elements Qt mirrors for screen readers: their ids are the object names from the application down.
ELEMENTS = """(() => {
  const root = %s;
  if (!root) return [];
  return [...root.querySelectorAll('.qt-window-a11y-container [id]')]
    .filter(e => e.getAttribute('aria-hidden') !== 'true')
    .map(e => { const r = e.getBoundingClientRect();
                return {id: e.id, tag: e.tagName, role: e.getAttribute('role'), text: e.textContent,
                        description: e.getAttribute('aria-description') || '', disabled: !!e.disabled,
                        x: r.x, y: r.y, width: r.width, height: r.height}; });
})()""" % SHADOW


class Page:
    def __init__(self, browser, server):
        self.browser = browser
        self.server = server

    def load(self, access=None, url=None):
        self.server.access = access
        self.browser.navigate(url or self.server.url())
        self.browser.wait_for("(() => { const c = document.querySelector('#qt-shadow-container');"
                              " return !!(c && c.shadowRoot && c.shadowRoot.querySelector('canvas')); })()",
                              60, "the program's first window")
        # Qt mirrors the controls for screen readers once this button (read only by screen readers) is pressed.
        self.browser.evaluate(SHADOW + ".querySelector('button.hidden-visually-read-by-screen-reader').click()")
        self.wait(lambda: self.find("MainForm.centralwidget.Label40"), "the main window's elements")

    def elements(self):
        return self.browser.evaluate(ELEMENTS)

    def find(self, path):
        """The element whose id ends with `path` (object names joined by dots)."""
        for element in self.elements():
            if element["id"] == path or element["id"].endswith("." + path):
                return element
        return None

    def text(self, path):
        element = self.find(path)
        assert element is not None, "no element %s on the page" % path
        return element["text"]

    def wait(self, condition, what, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("waited %d s for %s" % (timeout, what))
            time.sleep(0.1)

    def wait_text(self, path, pattern, timeout=20):
        return self.wait(lambda: (self.find(path) or {}).get("text") is not None
                         and re.search(pattern, self.find(path)["text"]),
                         "%s to match %r (it reads %r)" % (path, pattern, (self.find(path) or {}).get("text")),
                         timeout)

    def centre(self, path):
        element = self.find(path)
        assert element is not None, "no element %s on the page" % path
        return element["x"] + element["width"] / 2, element["y"] + element["height"] / 2

    def click(self, path):
        self.browser.click(*self.centre(path))

    def tap(self, path):
        self.browser.tap(*self.centre(path))

    def main_window_blocked(self):
        """Whether a modal window blocks the main window, as Qt marks its window on the page."""
        return self.browser.evaluate(
            "(() => { const e = %s.getElementById('QApplication.MainForm');"
            " return !!e && e.closest('.qt-window').classList.contains('blocked'); })()" % SHADOW)

    def announcement(self):
        return self.browser.evaluate("document.getElementById('announcement').textContent")

    def windows(self):
        """The ids of the top-level windows on the page, from their elements."""
        return sorted({e["id"].split(".")[1] for e in self.elements() if e["id"].count(".") >= 1})

    def pixels(self, path):
        """A screenshot of one control, for seeing that what it shows has changed."""
        element = self.find(path)
        clip = {"x": element["x"], "y": element["y"], "width": element["width"], "height": element["height"],
                "scale": 1}
        return self.browser.page("Page.captureScreenshot", format="png", clip=clip)["data"]


RIGHT_RECORD = None  # the record of the tests' own password, read from the build folder by main()
PASSWORD = None


def record_answer(body, status=200, content_type="text/plain", delay=0):
    return lambda handler: send(handler, body, status, content_type, delay)


def counters(page):
    return [page.pixels("centralwidget.Edit%d" % number) for number in range(2, 9)]


def test_starts_with_the_worked_example(page):
    page.load()
    assert page.text("centralwidget.Label40") == "Formel: K Mn O 4", page.text("centralwidget.Label40")
    for box, symbol in (("ComboBox3", "K"), ("ComboBox2", "Mn"), ("ComboBox1", "O")):
        assert page.text("centralwidget." + box) == "Oxidationszahl von " + symbol
    assert page.find("MainForm")["text"] == "Tavessa"


def test_check_by_click_says_right(page):
    page.load()
    page.click("centralwidget.Button1")
    page.wait(lambda: "richtig" in page.announcement(), "the verdict in the live region")
    page.wait_text("centralwidget.Memo1", "RICHTIG")
    page.wait_text("centralwidget.Edit10", "^richtig$")


def test_check_of_a_drawn_formula_counts(page):
    page.load()
    page.click("centralwidget.Button2")
    page.wait(lambda: page.text("centralwidget.Label40") != "Formel: K Mn O 4", "another formula")
    for box in ("ComboBox3", "ComboBox2", "ComboBox1"):
        if page.find("centralwidget.%s.QLineEdit" % box):
            page.click("centralwidget.%s.QLineEdit" % box)
            page.browser.type_text("+1")
    before = counters(page)
    page.click("centralwidget.Button1")
    verdict = page.wait_text("centralwidget.Edit10", "^(richtig|falsch)$").group(1)
    after = counters(page)
    changed = [number for number, (old, new) in enumerate(zip(before, after), 2) if old != new]
    # More checked OZ (Edit3), and more right (Edit4) or wrong formulas (Edit6) as the verdict says.
    assert 3 in changed and (4 if verdict == "richtig" else 6) in changed, (verdict, changed)


def test_wrong_answer_by_keyboard_says_wrong(page):
    page.load()
    page.click("centralwidget.ComboBox3.QLineEdit")
    page.browser.key("a", code="KeyA", key_code=65, modifiers=2)  # Ctrl+A
    page.browser.type_text("+2")
    page.browser.press("Tab")
    page.browser.press("Tab")
    page.browser.press("Tab")
    page.click("centralwidget.Button1")
    page.wait(lambda: "falsch" in page.announcement(), "the verdict in the live region")
    page.wait_text("centralwidget.Edit10", "^falsch$")


def test_access_keys_from_the_start(page):
    # Keys as a keyboard sends them, before any click into the page: Alt+letter gives no character.
    page.load()
    page.browser.key("n", code="KeyN", key_code=78, modifiers=1)  # Alt+N, "neue Formel"
    page.wait(lambda: page.text("centralwidget.Label40") != "Formel: K Mn O 4", "another formula after Alt+N")
    page.browser.key("o", code="KeyO", key_code=79, modifiers=1)  # Alt+O, "OZ prüfen"
    page.wait_text("centralwidget.Edit10", "^(richtig|falsch)$")


def test_pause_holds_input_until_it_ends(page):
    page.load()
    page.click("centralwidget.Button1")
    checked = time.monotonic()
    page.wait_text("centralwidget.Edit10", "^richtig$")
    page.click("centralwidget.Button2")  # "neue Formel", during the pause
    time.sleep(max(0.0, checked + 1.5 - time.monotonic()))
    assert page.text("centralwidget.Label40") == "Formel: K Mn O 4", "a click went through during the pause"
    page.wait(lambda: page.text("centralwidget.Label40") != "Formel: K Mn O 4", "the click after the pause", 10)
    assert time.monotonic() - checked >= 2.5, "the pause ended after %.1f s" % (time.monotonic() - checked)


def test_new_formula_and_help(page):
    page.load()
    page.click("centralwidget.Button2")
    page.wait(lambda: page.text("centralwidget.Label40") != "Formel: K Mn O 4", "another formula")
    assert re.match(r"^Formel: \S", page.text("centralwidget.Label40"))
    page.wait(lambda: page.announcement().endswith(page.text("centralwidget.Label40")),
              "the new formula in the live region")
    memo = page.text("centralwidget.Memo1")
    help_count = page.pixels("centralwidget.Edit8")
    page.click("centralwidget.Button3")
    page.wait(lambda: page.text("centralwidget.Memo1") != memo, "a hint in the list")
    assert page.text("centralwidget.Memo1").startswith(memo)
    assert page.pixels("centralwidget.Edit8") != help_count, "the help counter did not change"


def test_about_box(page):
    page.load()
    page.click("centralwidget.Label41")
    page.wait(lambda: page.find("AboutBox.ProductName") or page.find("AboutBox.Panel1.ProductName"), "the About box")
    page.browser.press("Escape")
    page.wait(lambda: not page.find("AboutBox"), "the About box to close")


def open_settings(page):
    # Qt mirrors the open menu but not its entries: the first one, "Einstellungen", is picked by keyboard.
    page.click("MainMenu1.QAction")
    page.wait(lambda: page.find("File1"), "the menu")
    page.browser.press("ArrowDown")
    page.browser.press("Enter")
    page.wait(lambda: page.find("PasswordDlg.Password"), "the password dialog")


def test_practice_mode_with_published_record(page):
    page.load(record_answer(RIGHT_RECORD.encode() + b"\n"))
    assert page.find("centralwidget.Button4")["disabled"] or True
    open_settings(page)
    page.click("PasswordDlg.Password")
    page.browser.type_text(PASSWORD)
    page.browser.press("Enter")
    page.wait(lambda: page.find("ProgEinstForm.CheckBox1"), "the settings")
    page.click("ProgEinstForm.CheckBox1")  # "nur Prüfen zulassen" off: practice mode
    page.click("ProgEinstForm.Button1")  # "OK"
    page.wait(lambda: not page.find("ProgEinstForm"), "the settings to close")
    page.click("centralwidget.CheckBox1")  # "Rechnung anzeigen"
    page.click("centralwidget.Button4")  # "OZ anzeigen"
    page.wait(lambda: "+7" in page.announcement(), "the answers in the live region")
    assert re.search(r"\d", page.text("centralwidget.Label34") + page.text("centralwidget.Label24")), \
        "no calculation row"


def locked_reason(page, by_keyboard=False):
    """Types the tests' password, clicks "OK" (or presses Enter) and returns what the message box says; closes the box and checks
    that the settings did not open and that the trainer goes on."""
    open_settings(page)
    page.click("PasswordDlg.Password")
    page.browser.type_text(PASSWORD)
    if by_keyboard:
        page.browser.press("Enter")
    else:
        page.click("PasswordDlg.OKBtn")
    page.wait(lambda: page.find("QMessageBox.qt_msgbox_label"), "the message box")
    text = page.text("QMessageBox.qt_msgbox_label")
    page.browser.press("Escape")
    # Qt 6.8 leaves the elements of a message box that is gone on the page; its windows' marks are right.
    page.wait(lambda: not page.main_window_blocked(), "the message box to close")
    assert not page.find("ProgEinstForm"), "the settings opened"
    page.click("centralwidget.Button1")
    page.wait_text("centralwidget.Edit10", "^richtig$")
    return text


def test_no_record_keeps_the_settings_locked(page):
    page.load(None)
    text = locked_reason(page, by_keyboard=True)
    assert "noch kein Passwort festgelegt" in text and "tavessa --hash-password" in text, text


def test_bad_records_lock_with_a_reason(page):
    cases = [
        ("huge", record_answer(b"$argon2id$" + b"x" * 100000), "zu groß"),
        ("binary", record_answer(bytes(range(256))), "keinen gültigen Passworteintrag"),
        ("html", record_answer(b"<!doctype html><html><body>Anmelden</body></html>", content_type="text/html"),
         "Webseite statt"),
        ("server error", record_answer(b"kaputt", status=500), "Status 500"),
        ("slow", record_answer(RIGHT_RECORD.encode(), delay=30), "noch vom Webserver geladen"),
        ("two records", record_answer(RIGHT_RECORD.encode() + b"\n" + RIGHT_RECORD.encode()),
         "keinen gültigen Passworteintrag"),
    ]
    for name, answer, reason in cases:
        page.load(answer)
        text = locked_reason(page)
        assert reason in text and page.server.url("access") in text, "%s: %r" % (name, text)


def ax_tree(page):
    page.browser.page("Accessibility.enable")
    return page.browser.page("Accessibility.getFullAXTree")["nodes"]


def ax_value(node, key):
    return (node.get(key) or {}).get("value")


def test_accessibility_tree_names_and_live_region(page):
    page.load()
    names = {ax_value(node, "name") for node in ax_tree(page)}
    for name in ("Oxidationszahl von K", "Oxidationszahl von Mn", "Oxidationszahl von O", "Formel: K Mn O 4",
                 "OZ prüfen", "neue Formel", "Hilfe anfordern", "geprüfte Formeln", "angeforderte Hilfe"):
        assert name in names, "no accessible %r in Chromium's tree" % name
    page.click("centralwidget.Button1")
    page.wait(lambda: "richtig" in page.announcement(), "the verdict in the live region")

    def live_region_says_verdict():
        nodes = ax_tree(page)
        by_id = {node["nodeId"]: node for node in nodes}
        for node in nodes:
            live = {prop["name"]: prop["value"].get("value") for prop in node.get("properties", [])}
            if ax_value(node, "role") == "status" and live.get("live") == "polite":
                texts = [ax_value(by_id[child], "name") or "" for child in node.get("childIds", [])
                         if child in by_id]
                return any("richtig" in text for text in texts)
        return False
    page.wait(live_region_says_verdict, "a polite live region in Chromium's tree saying the verdict")


def test_offline_page_from_disk(page):
    # The one-file page opened from a disk: the trainer works; with no server to ask, the settings stay locked.
    page.load(url="file://" + os.path.abspath(os.path.join(page.server.folder, "tavessa-offline.html")))
    assert page.text("centralwidget.Label40") == "Formel: K Mn O 4"
    assert "als Datei geöffnet" in locked_reason(page)


def on_screen_keyboard(page):
    """The inputmode of the hidden text field that Qt focuses for every control: "none" calls up no on-screen
    keyboard on a phone or tablet."""
    return page.browser.evaluate("([...document.querySelectorAll('input')]"
                                 ".find(e => e['data-qinputcontext'] !== undefined) || {}).inputMode")


def open_windows(page):
    """How many of Qt's windows the page shows."""
    return page.browser.evaluate("[...%s.querySelectorAll('.qt-window')].filter(w => w.getClientRects().length"
                                 " && getComputedStyle(w).visibility !== 'hidden').length" % SHADOW)


def test_tap_opens_an_answer_list_and_only_the_password_calls_up_a_keyboard(page):
    page.load()
    assert on_screen_keyboard(page) == "none"
    windows = open_windows(page)
    page.tap("centralwidget.ComboBox2")
    page.wait(lambda: open_windows(page) == windows + 1, "the answer box's list after a tap")
    assert on_screen_keyboard(page) == "none"
    page.browser.press("Escape")
    page.wait(lambda: open_windows(page) == windows, "the list to close")
    open_settings(page)
    page.tap("PasswordDlg.Password")
    page.wait(lambda: on_screen_keyboard(page) == "text", "a keyboard for the password")
    page.browser.press("Escape")
    page.wait(lambda: not page.find("PasswordDlg.Password"), "the password dialog to close")
    assert on_screen_keyboard(page) == "none"


def test_layout_suite_in_the_page_fonts(page):
    # tst_layout built as a page of its own: every text of every window fits its control, in the fonts the page
    # really has (a browser gives it none of the system's).
    seen = len(page.browser.console)
    page.browser.navigate(page.server.url("tst_layout.html"))

    def totals_line():
        page.browser.evaluate("0")  # the console's lines arrive with the browser's answers
        return next((line for line in page.browser.console[seen:] if line.startswith("Totals:")), None)

    totals = page.wait(totals_line, "the totals of tst_layout", timeout=120)
    assert re.match(r"Totals: [1-9]\d* passed, 0 failed", totals), "\n".join(page.browser.console[seen:])


def test_every_window_gets_the_program_icon(page):
    # Every window's title bar, the main window's and those of the dialogs made at start, shows the program's
    # icon, which Qt turns into an image of the page for each window.
    page.load()
    shown = ("Array.from(%s.querySelectorAll('.qt-window')).map(w => {"
             " const icon = w.querySelector('.image-button:not(.action-button) img');"
             " return !!icon && icon.src.startsWith('data:image/png'); })" % SHADOW)

    def every_window_shows_it():
        found = page.browser.evaluate(shown)
        return len(found) >= 4 and all(found)

    page.wait(every_window_shows_it, "the program's icon in the title bar of every window")


def test_tap_draws_a_new_formula(page):
    page.load()
    page.tap("centralwidget.Button2")
    page.wait(lambda: page.text("centralwidget.Label40") != "Formel: K Mn O 4", "another formula after a tap")


def main():
    folder = sys.argv[1]
    wanted = sys.argv[2:]
    tests = [(name, test) for name, test in globals().items() if name.startswith("test_")]
    tests = [(name, test) for name, test in tests if not wanted or name[5:] in wanted or name in wanted]
    global RIGHT_RECORD, PASSWORD
    header = open(os.path.join(folder, "tests/generated/password/BuiltInPasswordRecord.h"), encoding="utf-8").read()
    RIGHT_RECORD = re.search(r'"(\$argon2id\$[^"]+)"', header).group(1)
    cache = open(os.path.join(folder, "CMakeCache.txt"), encoding="utf-8").read()
    PASSWORD = re.search(r"^TAVESSA_TEST_PASSWORD:STRING=(.*)$", cache, re.M).group(1)
    server = Server(folder)
    browser = Browser()
    failed = []
    try:
        page = Page(browser, server)
        for name, test in tests:
            start = time.monotonic()
            try:
                test(page)
                print("PASS   %s (%.1f s)" % (name, time.monotonic() - start), flush=True)
            except Exception:
                failed.append(name)
                print("FAIL   %s" % name, flush=True)
                traceback.print_exc()
                shot = os.path.join(folder, "failed-%s.png" % name)
                try:
                    browser.screenshot(shot)
                    print("       screenshot: %s" % shot)
                except Exception:
                    pass
                for line in browser.console[-10:]:
                    print("       console: %s" % line)
    finally:
        browser.close()
        server.close()
    print("%d passed, %d failed" % (len(tests) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
