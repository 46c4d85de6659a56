#!/usr/bin/env python3
"""Runs a command on a terminal of its own (a pseudo-terminal), as if typed at a console, and types answers
when their prompts appear. Used by run-tavessa.sh: under Wine a program whose input is a terminal gets a
Windows console, so this is how a typed password reaches tavessa's prompt there.

    console-session.py [--expect-no TEXT] [PROMPT ANSWER]... -- COMMAND...

Prints what the console showed, with the terminal's control sequences removed, and ends with the command's
exit code. Each ANSWER is typed (followed by Enter) once the output so far holds PROMPT. With --expect-no,
ends with 99 when TEXT appears in the output at all. A command that has not ended after SESSION_TIMEOUT
seconds (120 by default) is killed, and the output says "no end after".
"""
import os
import pty
import re
import fcntl
import select
import signal
import struct
import sys
import termios
import time

TIMEOUT = int(os.environ.get("SESSION_TIMEOUT", "120"))


def render(raw: bytes) -> str:
    text = raw.decode("utf-8", "replace")
    # Wine's console moves the cursor forward instead of writing blanks.
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r", "", text)
    return text


def main(arguments):
    forbidden = None
    if arguments[:1] == ["--expect-no"]:
        forbidden = arguments[1]
        arguments = arguments[2:]
    split = arguments.index("--")
    pairs = arguments[:split]
    command = arguments[split + 1:]
    answers = list(zip(pairs[0::2], pairs[1::2]))
    pid, fd = pty.fork()
    if pid == 0:
        # Wide enough that no message is broken across lines.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 400, 0, 0))
        os.execvp(command[0], command)
    output = b""
    answered_up_to = 0
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if answers:
            prompt, answer = answers[0]
            shown = render(output)
            at = shown.find(prompt, answered_up_to)
            if at >= 0:
                answered_up_to = at + len(prompt)
                os.write(fd, answer.encode("utf-8") + b"\r")
                answers.pop(0)
                continue
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    shown = render(output)
    sys.stdout.write(shown)
    if time.monotonic() >= deadline:
        sys.stdout.write("\nconsole-session: no end after %d s\n" % TIMEOUT)
        os.kill(pid, signal.SIGKILL)
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    if answers:
        sys.stdout.write("\nconsole-session: never asked for: %s\n" % ", ".join(p for p, _ in answers))
        return 98
    if forbidden is not None and forbidden in shown:
        sys.stdout.write("\nconsole-session: the console showed %r\n" % forbidden)
        return 99
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
