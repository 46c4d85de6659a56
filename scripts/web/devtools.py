"""A small client for a headless Chromium driven over its DevTools protocol (--remote-debugging-pipe), with a
static web server on 127.0.0.1 that serves the browser build and answers for the school's record as a test
asks. Standard library only, so that the checks need nothing beyond Debian's chromium."""

import base64
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


class Browser:
    """One headless Chromium with one page; commands go over the pipe that --remote-debugging-pipe opens."""

    def __init__(self, executable="chromium", width=1024, height=768):
        self.profile = tempfile.mkdtemp(prefix="tavessa-chromium-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # The pipe's ends must be descriptors 3 (commands in) and 4 (answers out) in the browser.
        def child_fds():
            # Moved out of the way first: a pipe end that already is descriptor 3 or 4 would stay
            # close-on-exec, since dup2 onto itself changes nothing.
            read_end = os.dup(to_browser_read)
            write_end = os.dup(from_browser_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        arguments = [executable, "--headless=new", "--remote-debugging-pipe", "--no-first-run",
                     "--no-default-browser-check", "--disable-extensions", "--disable-gpu",
                     "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        # Without close_fds the descriptors that child_fds makes stay open into the browser.
        self.process = subprocess.Popen(arguments, preexec_fn=child_fds, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.console = []
        target = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in target if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser has ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self._note_event(answer)

    def _note_event(self, event):
        if event.get("method") == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"]))
        elif event.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(event["params"]["exceptionDetails"])[:500])
        self.events.append(event)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None):
        """Evaluates `expression` until it is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("waited %d s for %s" % (timeout, what or expression))
            time.sleep(0.1)

    def navigate(self, url):
        self.page("Page.navigate", url=url)

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    # Real input, as the browser gets it from a keyboard, a mouse or a finger.
    def key(self, key, code=None, text=None, key_code=0, modifiers=0):
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code or key,
                "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.page("Input.dispatchKeyEvent", **down)
        self.page("Input.dispatchKeyEvent", type="keyUp", key=key, code=code or key, windowsVirtualKeyCode=key_code,
                  modifiers=modifiers)

    def type_text(self, text):
        for character in text:
            if character.isdigit():
                self.key(character, code="Digit" + character, text=character, key_code=ord(character))
            elif character.isalpha() and character.isascii():
                self.key(character, code="Key" + character.upper(), text=character, key_code=ord(character.upper()))
            else:
                self.key(character, code="", text=character)

    def press(self, name, modifiers=0):
        codes = {"Tab": 9, "Enter": 13, "Escape": 27, "ArrowDown": 40, "ArrowUp": 38, "Backspace": 8, "Space": 32}
        text = {"Enter": "\r", "Space": " "}.get(name)
        self.key(" " if name == "Space" else name, code=name, text=text, key_code=codes[name], modifiers=modifiers)

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def tap(self, x, y):
        point = [{"x": x, "y": y}]
        self.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


class Server:
    """Serves `folder` on 127.0.0.1 on a free port. `access` decides the answer for the school's record: a
    callable taking the request handler, or None for 404."""

    def __init__(self, folder):
        self.folder = folder
        self.access = None
        self.requests = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.folder, **kwargs)

            def log_message(self, *args):
                pass

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def do_GET(self):
                server.requests.append(self.path)
                if self.path.split("?")[0] == "/access":
                    if server.access is None:
                        self.send_error(404)
                    else:
                        server.access(self)
                    return
                super().do_GET()

        http.server.SimpleHTTPRequestHandler.extensions_map[".wasm"] = "application/wasm"
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="tavessa.html"):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def send(handler, body, status=200, content_type="text/plain", delay=0):
    """An answer for Server.access: `body` (bytes) after `delay` seconds."""
    if delay:
        time.sleep(delay)
    handler.send_response(status)
    handler.send_header("Content-Type", content_type)
    handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    try:
        handler.wfile.write(body)
    except (BrokenPipeError, ConnectionResetError):
        pass
