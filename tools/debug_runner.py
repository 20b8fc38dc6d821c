"""Drives debug_runner.exe (tests/tools) under Wine: starts a program as its
debuggee, collects the debugger-output texts exactly and works its windows.

Used by the demo command (tools/demo.sh) and the end-to-end tests."""

import os
import queue
import subprocess
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "tools", "wine-run")


def windows_path(path):
    """Wine sees the Linux root as drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def _utf16_hex(text):
    # surrogatepass: tests hand over ill-formed UTF-16 on purpose.
    return text.encode("utf-16-le", "surrogatepass").hex()


def quote_argument(text):
    """One command-line argument as CommandLineToArgvW reads it back."""
    if text and not any(c in text for c in ' \t"'):
        return text
    return '"' + text.replace('"', '\\"') + '"'


class RunnerError(Exception):
    pass


class DebugRunner:
    def __init__(self, runner_exe, env=None, on_text=None):
        """`on_text(bytes)`, when given, sees each debugger-output text as it
        arrives, on the thread that reads the runner's output."""
        self.debug_texts = []  # bytes, in arrival order
        self._on_text = on_text
        self.exit_code = None
        self._responses = queue.Queue()
        self._lock = threading.Lock()
        self._process = subprocess.Popen(
            [WINE_RUN, runner_exe], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, env=env)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for raw in self._process.stdout:
            line = raw.decode("ascii", "replace").rstrip("\r\n")
            kind, _, rest = line.partition(" ")
            if kind == "debug":
                text = bytes.fromhex(rest)
                with self._lock:
                    self.debug_texts.append(text)
                if self._on_text:
                    self._on_text(text)
            elif kind == "exited":
                self.exit_code = int(rest)
            else:
                self._responses.put(line)
        self._responses.put(None)

    def texts(self):
        with self._lock:
            return list(self.debug_texts)

    def _ask(self, command, timeout_s):
        self._process.stdin.write((command + "\n").encode("ascii"))
        self._process.stdin.flush()
        try:
            line = self._responses.get(timeout=timeout_s)
        except queue.Empty:
            raise RunnerError("no answer to %r" % command.split(" ")[0])
        if line is None:
            raise RunnerError("debug_runner ended")
        if line.startswith("error"):
            raise RunnerError(line)
        return line

    def _ask_list(self, command, timeout_s=10):
        rows = []
        line = self._ask(command, timeout_s)
        while line != "end":
            rows.append(line.split(" "))
            line = self._ask_more(timeout_s)
        return rows

    def _ask_more(self, timeout_s):
        line = self._responses.get(timeout=timeout_s)
        if line is None:
            raise RunnerError("debug_runner ended")
        return line

    def start(self, program, command_line):
        """`program` and `command_line` are Windows texts; the command line is
        used exactly as given."""
        return int(self._ask("start %s %s" % (_utf16_hex(program),
                                             _utf16_hex(command_line)),
                             60).split(" ")[1])

    def _window_or_none(self, line):
        return None if line == "timeout" else int(line.split(" ")[1], 16)

    def find_window(self, class_name, timeout_ms):
        return self._window_or_none(self._ask(
            "find-window %s %d" % (_utf16_hex(class_name), timeout_ms),
            timeout_ms / 1000 + 30))

    def wait_prop(self, parent, name, value, timeout_ms):
        return self._window_or_none(self._ask(
            "wait-prop %x %s %d %d" % (parent, _utf16_hex(name), value,
                                       timeout_ms),
            timeout_ms / 1000 + 30))

    def children(self, window):
        """[(hwnd, control id, visible, class, text)] of the direct children."""
        return [(int(r[1], 16), int(r[2]), r[3] == "1",
                 bytes.fromhex(r[4]).decode("utf-8"),
                 bytes.fromhex(r[5]).decode("utf-8"))
                for r in self._ask_list("children %x" % window)]

    def top_windows(self):
        """[(hwnd, pid, visible, class, text)] of every top-level window."""
        return [(int(r[1], 16), int(r[2]), r[3] == "1",
                 bytes.fromhex(r[4]).decode("utf-8"),
                 bytes.fromhex(r[5]).decode("utf-8"))
                for r in self._ask_list("top-windows")]

    def rect(self, window):
        """(x, y, width, height) in the parent's client coordinates."""
        return tuple(int(v) for v in
                     self._ask("rect %x" % window, 10).split(" ")[1:])

    def screen_rect(self, window):
        return tuple(int(v) for v in
                     self._ask("screen-rect %x" % window, 10).split(" ")[1:])

    def text(self, window):
        return bytes.fromhex(
            self._ask("text %x" % window, 10)[5:]).decode("utf-8", "replace")

    def post(self, window, message, wparam=0, lparam=0):
        return self._ask("post %x %d %d %d" % (window, message, wparam,
                                                lparam), 10) == "posted 1"

    def move(self, window, x, y, width, height):
        return self._ask("move %x %d %d %d %d" % (window, x, y, width, height),
                         10) == "moved 1"

    def watch_close(self, main, child, timeout_ms):
        """"main-first", "child-first", "together" (too quick to tell) or None
        when `main` outlived the wait."""
        line = self._ask("watch-close %x %x %d" % (main, child, timeout_ms),
                         timeout_ms / 1000 + 30)
        return None if line == "timeout" else line.split(" ")[1]

    def wait_exit(self, timeout_ms):
        line = self._ask("wait-exit %d" % timeout_ms, timeout_ms / 1000 + 30)
        return None if line == "timeout" else int(line.split(" ")[1])

    def wait_texts(self, predicate, timeout_s):
        """Waits until predicate(texts) holds; returns the texts."""
        deadline = time.monotonic() + timeout_s
        while True:
            texts = self.texts()
            if predicate(texts) or time.monotonic() >= deadline:
                return texts
            time.sleep(0.05)

    def close(self):
        """Ends the runner; a debuggee still running is killed with it."""
        try:
            self._process.stdin.close()
        except OSError:
            pass
        try:
            self._process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
