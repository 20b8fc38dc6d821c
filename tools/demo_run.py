"""Runs cefdemo.exe for tools/demo.sh as a debuggee, so that the page's
queries (cefdemo writes each to the debugger output) can be printed."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import debug_runner  # noqa: E402

WM_CLOSE = 0x0010
WM_SYSCOMMAND = 0x0112
SC_CLOSE = 0xF060
MAIN_CLASS = "qln cef hwnd test"
LOAD_WAIT_MS = 60000
EXIT_WAIT_MS = 30000


def print_new_queries(runner, printed):
    texts = runner.texts()
    for text in texts[printed:]:
        print("page query:", text.decode("utf-8", "replace"), flush=True)
    return len(texts)


def run_on_display(runner):
    """Until the user closes the window."""
    printed = 0
    while True:
        code = runner.wait_exit(500)
        printed = print_new_queries(runner, printed)
        if code is not None:
            return code


def run_headless(runner, screenshot):
    main = runner.find_window(MAIN_CLASS, EXIT_WAIT_MS)
    if not main:
        print("cefdemo opened no window")
        return runner.wait_exit(EXIT_WAIT_MS)
    browser = runner.wait_prop(main, "qln-loaded", 1, LOAD_WAIT_MS)
    if browser:
        print("loaded:", runner.text(browser) or "(a page without title)")
        time.sleep(1)  # Let it paint.
    else:
        print("the page did not finish loading within %d s" %
              (LOAD_WAIT_MS // 1000))
    subprocess.run(["import", "-window", "root", screenshot], check=False,
                   timeout=60)
    print("screenshot:", screenshot)
    if print_new_queries(runner, 0) == 0:
        print("page queries: none")
    runner.post(main, WM_SYSCOMMAND, SC_CLOSE)
    code = runner.wait_exit(EXIT_WAIT_MS)
    if code is None:
        # Only when no browser ever came: the close box then does nothing.
        print("the close box did not end it; sending WM_CLOSE")
        runner.post(main, WM_CLOSE)
        code = runner.wait_exit(EXIT_WAIT_MS)
    return code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--headless", action="store_true")
    parser.add_argument("--screenshot")
    parser.add_argument("address", nargs="?", default="")
    args = parser.parse_args()

    program = debug_runner.windows_path(
        os.path.join(args.build, "out", "cefdemo.exe"))
    runner_exe = os.path.join(args.build, "tests_out", "debug_runner.exe")
    if not os.path.exists(runner_exe):
        print("missing %s (it is built with the tests)" % runner_exe)
        return 1
    runner = debug_runner.DebugRunner(runner_exe)
    try:
        # The address goes after the program name exactly as given.
        tail = " " + args.address if args.address else ""
        runner.start(program, '"%s"%s' % (program, tail))
        if args.headless:
            code = run_headless(runner, args.screenshot)
        else:
            code = run_on_display(runner)
    finally:
        runner.close()
    print("cefdemo exit code:", code)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
