"""The end-to-end test's close-order check on its own: a close too quick to
tell the two windows apart ("together") passes like the browser going first;
the main window going first, or no answer, fails.

Prints one line per case and a final "N passed, N failed" line."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "demohost"))
import demohost_e2e  # noqa: E402


class FakeRunner:
    """Answers the close box's questions as debug_runner would."""

    def __init__(self, order):
        self.order = order

    def post(self, window, message, wparam=0, lparam=0):
        return True

    def watch_close(self, main, child, timeout_ms):
        return self.order

    def wait_exit(self, timeout_ms):
        return 0


def close_box_passes(order):
    demo = demohost_e2e.Demo.__new__(demohost_e2e.Demo)
    demo.runner = FakeRunner(order)
    demo.main = 0x100
    demo.browser = 0x200
    try:
        demo.close_box()
        return True
    except demohost_e2e.Failure:
        return False


CASES = [("child-first", True), ("together", True), ("main-first", False),
         (None, False)]


def main():
    passed = failed = 0
    for order, expected in CASES:
        ok = close_box_passes(order) == expected
        print("%s close order %s" % ("ok  " if ok else "FAIL", order))
        passed += ok
        failed += not ok
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
