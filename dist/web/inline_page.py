#!/usr/bin/env python3
"""Writes the page in one file: the page's <script src="..."> elements for the program and Qt's loader replaced
by the scripts themselves (the program built with Emscripten's SINGLE_FILE, which carries its .wasm inside).
Usage: inline_page.py PAGE PROGRAM_JS LOADER_JS OUTPUT"""

import os
import re
import sys


def inline(script):
    # A script's text ends at the first "</script", wherever it stands; "<\/script" means the same to JavaScript.
    return "<script>" + re.sub(r"</(script)", r"<\\/\1", script, flags=re.IGNORECASE) + "</script>"


def main():
    page_path, program_path, loader_path, output_path = sys.argv[1:]
    with open(page_path, encoding="utf-8") as file:
        page = file.read()
    for name, path in (("tavessa.js", program_path), ("qtloader.js", loader_path)):
        tag = '<script src="%s"></script>' % name
        if page.count(tag) != 1:
            sys.exit("inline_page: %s does not load %s exactly once" % (page_path, name))
        with open(path, encoding="utf-8") as file:
            script = inline(file.read())
        page = page.replace(tag, script)
    with open(output_path + ".part", "w", encoding="utf-8") as file:
        file.write(page)
    os.replace(output_path + ".part", output_path)


if __name__ == "__main__":
    main()
