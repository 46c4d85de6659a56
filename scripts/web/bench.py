#!/usr/bin/env python3
"""Weighs and times Tavessa's page against a bare Qt Widgets page built the same way (bench/web/bare_page.cpp,
built with the tests into the same folder): the bytes a browser downloads, and the time from navigation to
the first painted frame of the main window in headless Chromium. It measures and prints; it passes no verdict.

    python3 scripts/web/bench.py [build folder, default build-web] [--rounds N]

Download size: the four files a page needs (the page, its script, its WebAssembly and Qt's qtloader.js), each
compressed on its own as a web server sends it, and summed: gzip -9 (-n, so no file name or time in the header)
and brotli -q 11 (the brotli command line, Debian's package "brotli"; without it that column says it is
missing). A server that compresses on the fly uses lower levels; these are what precompressed files give.

Start-up: loads alternate, Tavessa then the bare page, for N rounds after one warm-up pair that is not counted
(it pays for reading the browser's own files from disk). Each load runs in a new Chromium with a new profile
and the cache switched off, so it downloads and compiles everything as a first visit does; the files come
uncompressed from a server on 127.0.0.1. The medians are reported, with every sample.

The first painted frame of the main window is the same event on both pages, found by a script that runs in
the page before any of its own:
  * Qt draws each window into a 2D canvas inside its .qt-window element (in the shadow root of Qt's
    container). The script wraps the drawing calls of CanvasRenderingContext2D (putImageData, drawImage,
    fillRect) and notes each canvas that is drawn into; the wrappers only take notes.
  * On every animation frame it looks at those canvases. One counts when it lies in a .qt-window that takes
    room on the page, is at least 300×200 pixels (no popup or tooltip is, and each page starts with its main
    window alone), and a grid of 16×16 pixels spread over it, 4 pixels in from the edges, is opaque
    throughout, so a window drawn only in part does not count.
  * The time is the timestamp of the first animation frame after the draw that completed such a canvas: the
    draw went into the frame before, so by this one that frame is on the screen. Times are in ms since the
    navigation began (performance.now()'s origin). Qt draws in its own animation-frame callbacks, so this is
    up to one frame (16 ms) after the draw call, on either page.
A return visit, as a pupil's on the next day: the same page loaded a second time in the same browser with its
cache on, after it had had some seconds to keep the compiled code of the first visit (Chromium keeps a large
module's code in its cache once the module has run a while). Its first painted frame is taken the same way;
each round loads both pages twice in new browsers, again alternating.
Beside it, the script notes when WebAssembly.instantiateStreaming (or instantiate) has finished: download and
compilation of the .wasm up to then, the program's own start-up (static initialisers, main, Qt's set-up, the
first frame) after it. The table shows the median of each part.
If Qt ever drew with WebGL instead, no canvas would count and the load would time out with a message saying
so, rather than report a time for something else.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

PAGES = (("Tavessa", "tavessa"), ("bare Qt", "bare_page"))

FIRST_PAINT = r"""
(() => {
    const drawn = new Set();
    let lastDraw = 0;
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ['putImageData', 'drawImage', 'fillRect']) {
        const original = proto[name];
        proto[name] = function (...args) {
            const result = original.apply(this, args);
            drawn.add(this.canvas);
            lastDraw = performance.now();
            return result;
        };
    }
    // When the WebAssembly module is compiled and instantiated (downloaded first when streamed): what comes
    // after is the program's own start-up up to its first frame.
    for (const name of ['instantiateStreaming', 'instantiate']) {
        const original = WebAssembly[name];
        WebAssembly[name] = function (...args) {
            return original.apply(this, args).then((result) => {
                window.__wasmReady = performance.now();
                return result;
            });
        };
    }
    let webgl = false;
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        if (String(kind).startsWith('webgl'))
            webgl = true;
        return getContext.call(this, kind, ...rest);
    };
    // Whether a canvas holds a whole picture of a main window, as described in bench.py.
    const complete = (canvas) => {
        const frame = canvas.closest('.qt-window');
        if (!frame || frame.getClientRects().length === 0 || getComputedStyle(frame).visibility === 'hidden')
            return false;
        if (canvas.width < 300 || canvas.height < 200)
            return false;
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        for (let row = 0; row < 16; ++row) {
            const y = 4 + Math.floor(row * (canvas.height - 9) / 15);
            for (let column = 0; column < 16; ++column) {
                const x = 4 + Math.floor(column * (canvas.width - 9) / 15);
                if (pixels[(y * canvas.width + x) * 4 + 3] !== 255)
                    return false;
            }
        }
        return true;
    };
    let checked = 0;
    const look = (timestamp) => {
        if (lastDraw > checked) {
            const drawTime = lastDraw;
            checked = lastDraw;
            for (const canvas of drawn) {
                if (complete(canvas)) {
                    window.__firstPaint = {frame: timestamp, draw: drawTime, wasm: window.__wasmReady,
                                           width: canvas.width, height: canvas.height};
                    return;
                }
            }
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
    window.__firstPaintState = () => ({webgl, canvases: drawn.size, lastDraw});
})();
"""


def compressed_sizes(path):
    raw = os.path.getsize(path)
    gzipped = len(subprocess.run(["gzip", "-9", "-n", "-c", path], check=True, stdout=subprocess.PIPE).stdout)
    brotli = None
    if shutil.which("brotli"):
        output = subprocess.run(["brotli", "-c", "-q", "11", path], check=True, stdout=subprocess.PIPE).stdout
        brotli = len(output)
    return raw, gzipped, brotli


def page_files(stem):
    return ["%s.html" % stem, "%s.js" % stem, "%s.wasm" % stem, "qtloader.js"]


def load_once(server, stem, timeout):
    browser = devtools.Browser()
    try:
        browser.page("Network.enable")
        browser.page("Network.setCacheDisabled", cacheDisabled=True)
        browser.page("Page.addScriptToEvaluateOnNewDocument", source=FIRST_PAINT)
        browser.navigate(server.url("%s.html" % stem))
        try:
            return browser.wait_for("window.__firstPaint", timeout=timeout, what="the first painted frame")
        except TimeoutError:
            state = browser.evaluate("window.__firstPaintState && window.__firstPaintState()")
            raise TimeoutError("%s.html: no complete main window within %d s (%s); console: %s"
                               % (stem, timeout, state, browser.console[-5:]))
    finally:
        browser.close()


# Time for the browser to write the compiled code to its cache after the first visit.
RETURN_VISIT_PAUSE_S = 3


def load_again(server, stem, timeout):
    """The first painted frame of a second visit to the page, with what the first one left in the cache."""
    browser = devtools.Browser()
    try:
        browser.page("Page.addScriptToEvaluateOnNewDocument", source=FIRST_PAINT)
        browser.navigate(server.url("%s.html" % stem))
        browser.wait_for("window.__firstPaint", timeout=timeout, what="the first painted frame")
        time.sleep(RETURN_VISIT_PAUSE_S)
        browser.navigate("about:blank")
        browser.navigate(server.url("%s.html" % stem))
        return browser.wait_for("window.__firstPaint", timeout=timeout, what="the first painted frame, again")
    finally:
        browser.close()


def ratio(a, b):
    return "%.2f×" % (a / b) if a is not None and b else "–"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "..", "build-web"))
    parser.add_argument("--rounds", type=int, default=5, help="counted loads of each page (default 5)")
    parser.add_argument("--timeout", type=int, default=120, help="seconds a load may take (default 120)")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    for _, stem in PAGES:
        for name in page_files(stem):
            if not os.path.isfile(os.path.join(build, name)):
                sys.exit("bench: %s is missing; build the browser build with the tests (the default)"
                         % os.path.join(build, name))
    if not shutil.which("brotli"):
        print("bench: the brotli command line is missing (Debian package brotli); no brotli sizes",
              file=sys.stderr)

    per_file = {name: compressed_sizes(os.path.join(build, name))
                for _, stem in PAGES for name in page_files(stem)}
    sizes = {}
    for label, stem in PAGES:
        totals = [0, 0, 0]
        for name in page_files(stem):
            for i, value in enumerate(per_file[name]):
                totals[i] = None if value is None or totals[i] is None else totals[i] + value
        sizes[stem] = totals

    # The server first: its socket takes descriptor 3. devtools.Browser moves its pipe's ends to descriptors 3
    # and 4 in the browser, and an end that already has number 3 or 4 here would stay close-on-exec there.
    server = devtools.Server(build)
    browser = devtools.Browser()
    version = browser.call("Browser.getVersion")["product"]
    browser.close()
    samples = {stem: [] for _, stem in PAGES}
    again = {stem: [] for _, stem in PAGES}
    try:
        for round_ in range(options.rounds + 1):
            for _, stem in PAGES:
                result = load_once(server, stem, options.timeout)
                if round_ > 0:
                    samples[stem].append(result)
        for _ in range(options.rounds):
            for _, stem in PAGES:
                again[stem].append(load_again(server, stem, options.timeout)["frame"])
    finally:
        server.close()

    print("%s, %s; %d rounds, Tavessa and the bare page alternating; load average %s"
          % (build, version, options.rounds, " ".join("%.1f" % x for x in os.getloadavg())))
    print()
    print("%-8s %12s %12s %12s %15s %15s %15s" % ("page", "raw bytes", "gzip -9", "brotli -q 11", "first paint ms",
                                                  "wasm ready ms", "after that ms"))
    medians = {}
    for label, stem in PAGES:
        first = [s["frame"] for s in samples[stem]]
        medians[stem] = [statistics.median(first), statistics.median(s["wasm"] for s in samples[stem]),
                         statistics.median(s["frame"] - s["wasm"] for s in samples[stem])]
        raw, gzipped, brotli = sizes[stem]
        print("%-8s %12d %12d %12s %15.0f %15.0f %15.0f"
              % ((label, raw, gzipped, brotli if brotli is not None else "missing") + tuple(medians[stem])))
    tavessa, bare = (stem for _, stem in PAGES)
    print("%-8s %12s %12s %12s %15s %15s %15s"
          % (("ratio",) + tuple(ratio(sizes[tavessa][i], sizes[bare][i]) for i in range(3))
             + tuple(ratio(medians[tavessa][i], medians[bare][i]) for i in range(3))))
    returned = [statistics.median(again[stem]) for _, stem in PAGES]
    print("return visit, first paint: %s, ratio %s"
          % (", ".join("%s %.0f ms" % (label, ms) for (label, _), ms in zip(PAGES, returned)),
             ratio(returned[0], returned[1])))
    print()
    for label, stem in PAGES:
        print("%-8s first paint, each load (ms):   %s"
              % (label, " ".join("%6.0f" % s["frame"] for s in samples[stem])))
        print("%-8s wasm ready, each load (ms):    %s" % ("", " ".join("%6.0f" % s["wasm"] for s in samples[stem])))
        print("%-8s return visit, each load (ms):  %s" % ("", " ".join("%6.0f" % x for x in again[stem])))
        print("%-8s main window canvas: %d×%d pixels" % ("", samples[stem][0]["width"], samples[stem][0]["height"]))
    print()
    print("Per file (raw / gzip -9 / brotli -q 11):")
    for _, stem in PAGES:
        for name in page_files(stem):
            raw, gzipped, brotli = per_file[name]
            print("  %-16s %10d %10d %10s" % (name, raw, gzipped, brotli if brotli is not None else "missing"))


if __name__ == "__main__":
    main()
