#!/usr/bin/env python3
"""Checks that Debian's Firefox ESR loads the browser build and draws the program's main window.

Firefox's --screenshot shoots as soon as the page's load event has fired, and the page starts the program only
after that: the .wasm is fetched by script, which the load event does not wait for. So the page is served here
(on 127.0.0.1 only) with two additions: a script that watches for the program's first window to be painted and
then asks for /painted, and a hidden image, /hold, that this server answers only after that (or after
HOLD_TIMEOUT seconds). The load event, and with it the screenshot, so comes after the first paint.

The screenshot is then read here (zlib and the PNG filters, no other modules) and must show the program:
mostly the main window's grey, dark menu text in the menu bar's strip above where the page's own status line
would be, and the dark letters of the worked example's formula. A page that still says "Tavessa wird geladen …"
or shows an error fails all of these.

Usage: test-firefox.py [--no-wait] BUILD_FOLDER
--no-wait answers /hold at once, so that Firefox shoots at the load event as it would on its own; the check
must then fail. It is there to prove that the check tells a drawn program from a page still loading."""

import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

WIDTH, HEIGHT = 1024, 768
HOLD_TIMEOUT = 90
FIREFOX_TIMEOUT = 150

# Watches the page until the program's window has been painted, then tells the server. A failure the page
# shows in its status line (the loader's or the program's) is told as well, so that the check need not wait.
WATCHER = r"""<script>
(() => {
    const status = document.querySelector('#status');
    const loading = status ? status.textContent : '';
    let painted = 0;
    let told = false;
    const tell = (path) => {
        if (told) return;
        told = true;
        fetch(path, {cache: 'no-store'});
    };
    const drawn = () => {
        const container = document.querySelector('#qt-shadow-container');
        const root = container && container.shadowRoot;
        if (!root) return false;
        for (const window of root.querySelectorAll('.qt-window')) {
            for (const canvas of window.querySelectorAll('canvas')) {
                if (canvas.width === 0 || canvas.height === 0) continue;
                // Qt paints its raster windows into a 2d context; its middle is transparent until then.
                const context = canvas.getContext('2d');
                if (!context) return true;
                const pixel = context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
                if (pixel[3] !== 0) return true;
            }
        }
        return false;
    };
    const look = () => {
        if (told) return;
        if (status && !status.hidden && status.textContent !== loading) {
            tell('/painted?failed=' + encodeURIComponent(status.textContent));
            return;
        }
        // A few more frames after the first painted one, so that the whole window is on the screen.
        painted = drawn() ? painted + 1 : 0;
        if (painted >= 4) {
            tell('/painted');
            return;
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
})();
</script>
"""
HOLD = '<img src="/hold" alt="" hidden>\n'

# A transparent 1×1 GIF, the answer to /hold.
PIXEL = bytes.fromhex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")


class Page:
    """Serves the build folder on 127.0.0.1, tavessa.html with the watcher and the hold."""

    def __init__(self, folder, wait=True):
        self.folder = folder
        self.painted = threading.Event()
        self.failure = None
        self.held = None
        if not wait:
            self.painted.set()
        with open(os.path.join(folder, "tavessa.html"), encoding="utf-8") as file:
            html = file.read()
        if "<body>" not in html or "</body>" not in html:
            raise RuntimeError("tavessa.html has no <body> … </body>")
        html = html.replace("<body>", "<body>\n" + HOLD, 1)
        html = html.replace("</body>", WATCHER + "</body>", 1)
        self.html = html.encode("utf-8")
        page = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                  **{".wasm": "application/wasm"})

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=page.folder, **kwargs)

            def log_message(self, *args):
                pass

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def answer(self, body, content_type):
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                if url.path in ("/", "/tavessa.html"):
                    self.answer(page.html, "text/html; charset=utf-8")
                elif url.path == "/painted":
                    failed = urllib.parse.parse_qs(url.query).get("failed")
                    if failed:
                        page.failure = failed[0]
                    page.painted.set()
                    self.answer(b"", "text/plain")
                elif url.path == "/hold":
                    started = time.monotonic()
                    page.painted.wait(HOLD_TIMEOUT)
                    page.held = time.monotonic() - started
                    self.answer(PIXEL, "image/gif")
                else:
                    try:
                        super().do_GET()
                    except (BrokenPipeError, ConnectionResetError):
                        pass  # Firefox ends once it has its screenshot, even while the .wasm still comes.

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self):
        return "http://127.0.0.1:%d/tavessa.html" % self.httpd.server_address[1]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no firefox-esr on this machine (Debian's package: firefox-esr)")


def shoot(url, png):
    """Firefox ESR, headless, with a profile of its own, screenshots `url` into `png`."""
    profile = tempfile.mkdtemp(prefix="tavessa-firefox-")
    try:
        # Nothing that would reach outside or hold up the start in a fresh profile.
        prefs = {
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True,
            "browser.safebrowsing.update.enabled": False,
            "network.captive-portal-service.enabled": False,
            "network.connectivity-service.enabled": False,
        }
        with open(os.path.join(profile, "user.js"), "w") as file:
            for name, value in prefs.items():
                value = ("true" if value else "false") if isinstance(value, bool) else '"%s"' % value
                file.write('user_pref("%s", %s);\n' % (name, value))
        environment = dict(os.environ, MOZ_HEADLESS="1", HOME=profile)
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_DISPLAY", None)
        arguments = [firefox(), "--headless", "-no-remote", "-profile", profile,
                     "--screenshot", png, "--window-size=%d,%d" % (WIDTH, HEIGHT), url]
        result = subprocess.run(arguments, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=FIREFOX_TIMEOUT)
        return result.returncode, result.stdout.decode("utf-8", "replace")
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def read_png(path):
    """(width, height, rows): rows of (r, g, b) tuples, from an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position = 8
    compressed = []
    header = None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("a PNG of a kind this check does not read (depth %d, colour type %d, interlace %d)"
                         % (depth, colour, interlace))
    size = 4 if colour == 6 else 3
    stride = width * size
    raw = zlib.decompress(b"".join(compressed))
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(size, stride):
                line[i] = (line[i] + line[i - size]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - size] if i >= size else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - size] if i >= size else 0
                b = previous[i]
                c = previous[i - size] if i >= size else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        elif kind != 0:
            raise ValueError("unknown PNG filter %d in row %d" % (kind, y))
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, size)])
        previous = line
    return width, height, rows


def dark(pixel):
    return sum(pixel) < 300


def count_dark(rows, left, top, right, bottom):
    return sum(1 for y in range(top, bottom) for x in range(left, right) if dark(rows[y][x]))


def judge(path):
    """What the screenshot shows: (faults, what was seen)."""
    width, height, rows = read_png(path)
    if (width, height) != (WIDTH, HEIGHT):
        return ["the screenshot is %d×%d, not %d×%d" % (width, height, WIDTH, HEIGHT)], ""
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    background, most = max(counts.items(), key=lambda item: item[1])
    share = most / (width * height)
    faults = []
    # The main window fills the page: its plain grey (equal red, green and blue, unlike the page's own
    # warm #d4d0c8 behind "Tavessa wird geladen …") covers most of the picture, but not all of it.
    if max(background) - min(background) > 4 or min(background) < 150:
        faults.append("its most common colour %s is not the main window's light grey" % (background,))
    elif share < 0.5:
        faults.append("the main window's grey %s covers only %.0f %% of it" % (background, 100 * share))
    if share > 0.98:
        faults.append("it is almost one colour (%.1f %% %s)" % (100 * share, background))
    # The menu bar's "Programm" and "?" stand above the line where the page's status text would begin.
    menu = count_dark(rows, 0, 0, 140, 22)
    if menu < 40:
        faults.append("no menu text at the top left (%d dark pixels)" % menu)
    # The worked example's formula "K Mn O4" in large letters, left of the middle.
    formula = count_dark(rows, 100, 80, 320, 160)
    if formula < 100:
        faults.append("no formula in the window (%d dark pixels where it stands)" % formula)
    seen = ("%.0f %% window grey %s, menu text (%d dark pixels), formula (%d dark pixels), %d colours"
            % (100 * share, background, menu, formula, len(counts)))
    return faults, seen


def version(executable):
    try:
        return subprocess.run([executable, "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=30).stdout.decode().strip() or executable
    except (OSError, subprocess.TimeoutExpired):
        return executable


def main(arguments):
    wait = "--no-wait" not in arguments
    arguments = [a for a in arguments if a != "--no-wait"]
    if len(arguments) != 1:
        print("usage: test-firefox.py [--no-wait] BUILD_FOLDER", file=sys.stderr)
        return 2
    folder = os.path.abspath(arguments[0])
    for name in ("tavessa.html", "tavessa.js", "tavessa.wasm", "qtloader.js"):
        if not os.path.isfile(os.path.join(folder, name)):
            print("test-firefox: FAIL: no %s in %s" % (name, folder))
            return 1
    started = time.monotonic()
    shot = os.path.join(folder, "failed-firefox.png")
    work = tempfile.mkdtemp(prefix="tavessa-firefox-shot-")
    png = os.path.join(work, "firefox.png")
    try:
        executable = firefox()
        page = Page(folder, wait)
    except RuntimeError as error:
        print("test-firefox: FAIL: %s" % error)
        return 1
    try:
        code, output = shoot(page.url(), png)
    except subprocess.TimeoutExpired:
        print("test-firefox: FAIL: firefox did not end within %d s" % FIREFOX_TIMEOUT)
        return 1
    finally:
        page.close()
    faults = []
    if wait and page.failure is not None:
        faults.append("the page says: %s" % page.failure)
    elif wait and not page.painted.is_set():
        faults.append("the page did not report a painted window within %d s" % HOLD_TIMEOUT)
    if code != 0:
        faults.append("firefox ended with %d: %s" % (code, " ".join(output.split())[-500:]))
    seen = ""
    if not os.path.isfile(png):
        faults.append("firefox made no screenshot")
    else:
        try:
            found, seen = judge(png)
            faults += found
        except (ValueError, zlib.error, struct.error, TypeError) as error:
            faults.append("the screenshot cannot be read: %s" % error)
    took = time.monotonic() - started
    if faults:
        if os.path.isfile(png):
            shutil.copyfile(png, shot)
        else:
            shot = "(none)"
        shutil.rmtree(work, ignore_errors=True)
        print("test-firefox: FAIL after %.1f s: %s; screenshot: %s" % (took, "; ".join(faults), shot))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("test-firefox: %s drew the main window (%s; painted after %.1f s, %.1f s in all)"
          % (version(executable), seen, page.held or 0, took))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
