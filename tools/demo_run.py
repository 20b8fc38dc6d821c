"""Runs cefdemo.exe for tools/demo.sh as a debuggee, so that the page's
queries (cefdemo writes each to the debugger output) are printed as they
arrive, one line each."""

import argparse
import os
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import debug_runner  # noqa: E402

WM_CLOSE = 0x0010
WM_SYSCOMMAND = 0x0112
SC_CLOSE = 0xF060
MAIN_CLASS = "qln cef hwnd test"
LOAD_WAIT_MS = 60000
EXIT_WAIT_MS = 30000

# Control characters (C0, DEL, C1) and the line and paragraph separators
# would move the cursor, recolour the terminal or start a line of their own;
# the backslash is escaped too, so that an escape always means what it shows.
_ESCAPES = {code: "\\x%02x" % code
            for code in list(range(0x20)) + list(range(0x7F, 0xA0))}
_ESCAPES.update({0x09: "\\t", 0x0A: "\\n", 0x0D: "\\r", 0x5C: "\\\\",
                 0x2028: "\\u2028", 0x2029: "\\u2029"})


def one_line(text):
    """Text from the page as one line that cannot act on the terminal."""
    return text.translate(_ESCAPES)


class Printer:
    """Lines from the reader thread and the main thread, never interleaved."""

    def __init__(self):
        self._lock = threading.Lock()
        self.queries = 0

    def line(self, text):
        with self._lock:
            sys.stdout.write(text + "\n")
            sys.stdout.flush()

    def query(self, request):
        self.queries += 1
        self.line("page query: " +
                  one_line(request.decode("utf-8", "replace")))


def run_on_display(runner):
    """Until the user closes the window."""
    code = None
    while code is None:
        code = runner.wait_exit(EXIT_WAIT_MS)
    return code


def close_through_close_box(runner, printer, main):
    runner.post(main, WM_SYSCOMMAND, SC_CLOSE)
    code = runner.wait_exit(EXIT_WAIT_MS)
    if code is None:
        # Only when no browser ever came: the close box then does nothing.
        printer.line("the close box did not end it; sending WM_CLOSE")
        runner.post(main, WM_CLOSE)
        code = runner.wait_exit(EXIT_WAIT_MS)
    return code


def run_headless(runner, printer, seconds, screenshot):
    main = runner.find_window(MAIN_CLASS, EXIT_WAIT_MS)
    if not main:
        printer.line("cefdemo opened no window")
        return runner.wait_exit(EXIT_WAIT_MS)
    browser = runner.wait_prop(main, "qln-loaded", 1, LOAD_WAIT_MS)
    if browser:
        printer.line("loaded: " + (one_line(runner.text(browser)) or
                                   "(a page without title)"))
    else:
        printer.line("the page did not finish loading within %d s" %
                     (LOAD_WAIT_MS // 1000))
    printer.line("keeping the page open for %g s" % seconds)
    code = runner.wait_exit(int(seconds * 1000))
    if code is not None:
        return code
    if screenshot:
        subprocess.run(["import", "-window", "root", screenshot],
                       check=False, timeout=60)
        printer.line("screenshot: " + screenshot)
    printer.line("closing it through its close box")
    return close_through_close_box(runner, printer, main)


def seconds_argument(text):
    value = float(text)
    if not 0 <= value <= 86400:
        raise argparse.ArgumentTypeError("from 0 to 86400 seconds")
    return value


def main():
    parser = argparse.ArgumentParser(prog="tools/demo.sh")
    parser.add_argument("--out", required=True,
                        help="the directory holding cefdemo.exe")
    parser.add_argument("--runner", required=True,
                        help="debug_runner.exe")
    parser.add_argument("--headless", action="store_true",
                        help="close the page by itself after --seconds")
    parser.add_argument("--screenshot")
    parser.add_argument("--seconds", type=seconds_argument, default=5,
                        help="how long the page stays open without a "
                        "display (default 5)")
    parser.add_argument("address", nargs="?", default="")
    args = parser.parse_args()

    program = debug_runner.windows_path(os.path.join(args.out, "cefdemo.exe"))
    printer = Printer()
    runner = debug_runner.DebugRunner(args.runner, on_text=printer.query)
    printer.line("opening " + (one_line(args.address) if args.address else
                               "cefdemo's default address (it needs network "
                               "access)"))
    try:
        # The address goes after the program name exactly as given.
        tail = " " + args.address if args.address else ""
        runner.start(program, '"%s"%s' % (program, tail))
        if args.headless:
            code = run_headless(runner, printer, args.seconds,
                                args.screenshot)
        else:
            code = run_on_display(runner)
    finally:
        runner.close()
    if printer.queries == 0:
        printer.line("the page sent no queries")
    printer.line("cefdemo exit code: %s" % code)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
