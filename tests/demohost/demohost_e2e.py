"""cefdemo.exe end to end: the real program with the real library, engine and
pagehost, under Wine and Xvfb, seen from outside through debug_runner.exe:
its debugger output, its windows, its exit code and screenshots.

Prints one line per case and a final "N passed, N failed" line."""

import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                     "tools")
sys.path.insert(0, TOOLS)
import debug_runner  # noqa: E402

WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_SYSCOMMAND = 0x0112
SC_CLOSE = 0xF060
RESIZE_COMMAND = 10000
ALERT_COMMAND = 10001

MAIN_CLASS = "qln cef hwnd test"
LOADED_PROPERTY = "qln-loaded"
WAIT_MS = 30000
QUIET_S = 1.5  # How long nothing more may arrive after the expected texts.


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(expected, actual, what):
    if expected != actual:
        raise Failure("%s: expected %r, got %r" % (what, expected, actual))


# Loopback server ------------------------------------------------------------

class Server:
    """Pages by path on 127.0.0.1; remembers every path asked for."""

    def __init__(self):
        self.pages = {}
        self.paths = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.paths.append(self.path)
                body = owner.pages.get(self.path.split("?")[0])
                if body is None:
                    self.send_response(404)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                data = body.encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                       Handler)
        self._thread = threading.Thread(target=self._httpd.serve_forever,
                                        daemon=True)
        self._thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self._httpd.server_address[1], path)

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


def closed_port():
    import socket
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


# One run of cefdemo ---------------------------------------------------------

class Demo:
    """cefdemo.exe started as a debuggee with `tail` after its name."""

    def __init__(self, env, exe_dir, tail):
        self.runner = debug_runner.DebugRunner(env.runner_exe)
        program = debug_runner.windows_path(os.path.join(exe_dir,
                                                         "cefdemo.exe"))
        command_line = '"%s"' % program + (" " + tail if tail else "")
        self.runner.start(program, command_line)
        self.main = self.runner.find_window(MAIN_CLASS, WAIT_MS)
        check(self.main, "no main window")
        self.browser = None

    def wait_loaded(self):
        self.browser = self.runner.wait_prop(self.main, LOADED_PROPERTY, 1,
                                             WAIT_MS)
        check(self.browser, "the main frame did not finish loading")
        return self.browser

    def texts(self):
        return self.runner.texts()

    def wait_texts(self, count):
        """Waits for `count` debugger texts, then a quiet spell; returns all."""
        self.runner.wait_texts(lambda t: len(t) >= count, WAIT_MS / 1000)
        time.sleep(QUIET_S)
        return self.texts()

    def close_box(self, wparam=SC_CLOSE):
        """The close box, as the platform sends it; checks the order of the
        close sequence and the exit code."""
        check(self.runner.post(self.main, WM_SYSCOMMAND, wparam), "post")
        if self.browser:
            # The main window goes only once the library reports the browser
            # closed; the order can be too quick to see, never reversed.
            order = self.runner.watch_close(self.main, self.browser, WAIT_MS)
            check(order in ("child-first", "together"),
                  "the main window went before the browser (%s)" % order)
        check_equal(0, self.runner.wait_exit(WAIT_MS), "exit code")

    def close(self):
        self.runner.close()


class Env:
    def __init__(self, args):
        self.runner_exe = args.runner
        self.out = args.out
        self.other_engine = args.other_engine
        self.work = args.work
        self.server = Server()


def utf8_texts(*texts):
    return [t.encode("utf-8") for t in texts]


def screenshot_colours(env, demo, name):
    """Distinct colours inside the browser's window on a screenshot of the
    whole screen, after the page painted."""
    time.sleep(0.5)
    path = os.path.join(env.work, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True,
                   timeout=60)
    x, y, w, h = demo.runner.screen_rect(demo.browser)
    x, y = max(x, 0), max(y, 0)
    w, h = min(w, 1000), min(h, 600)  # The page's text is near the top.
    out = subprocess.run(
        ["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
         "-format", "%k", "info:"],
        check=True, capture_output=True, text=True, timeout=60).stdout
    return int(out.strip())


# The cases ------------------------------------------------------------------

QUERY_PAGE = """<html><head><title>query page</title></head><body>
<p>Quillane query page with some text to see</p>
<script>
var answers = [];
function answered(text) {
  answers.push(text);
  if (answers.length == 3) report();
}
function ask(text) {
  cefQuery({request: text,
            onSuccess: function(response) { answered(response); },
            onFailure: function(code, message) { answered('failure ' + code); }});
}
function report() {
  var timer = setInterval(function() {
    if (window.zk_was_here === true) {
      clearInterval(timer);
      cefQuery({request: 'answers ' + answers.join(',') + ' marker true'});
    }
  }, 50);
}
ask('first query');
ask('zweite Anfrage \u00e4\u00f6\u00fc \u20ac \U0001d11e');
ask('third "quoted" <query>');
</script></body></html>"""


def case_queries_marker_screenshot_and_close_box(env):
    """Each page query once in the debugger output, in order and unchanged;
    the page gets "OK" and sees the marker after its load; the screenshot
    shows the page; the close box ends the program after the browser."""
    env.server.pages["/queries.html"] = QUERY_PAGE
    demo = Demo(env, env.out, env.server.url("/queries.html"))
    try:
        demo.wait_loaded()
        check_equal("query page", demo.runner.text(demo.browser),
                    "browser window text (page title)")
        expected = utf8_texts("first query",
                              "zweite Anfrage \u00e4\u00f6\u00fc \u20ac "
                              "\U0001d11e",
                              'third "quoted" <query>',
                              "answers OK,OK,OK marker true")
        check_equal(expected, demo.wait_texts(len(expected)),
                    "debugger output")
        check(screenshot_colours(env, demo, "query_page") >= 2,
              "the screenshot shows no text in the browser's window")
        demo.close_box()
    finally:
        demo.close()


FRAMES_PAGE = """<html><head><title>frames</title>
<script>
var runs = 0;
Object.defineProperty(window, 'zk_was_here', {
  configurable: true,
  get: function() { return runs > 0; },
  set: function(value) { runs++; cefQuery({request: 'marker ' + runs + ' ' + value}); }
});
</script></head><body>two frames
<iframe src="/frame_a.html"></iframe><iframe src="/frame_b.html"></iframe>
</body></html>"""


def case_marker_runs_once_per_frame_load(env):
    """A page with two sub-frames: three load ends, three marker runs in the
    main frame, and queries from the sub-frames too; a close command with low
    bits set closes like SC_CLOSE."""
    env.server.pages["/frames.html"] = FRAMES_PAGE
    for name in ("a", "b"):
        env.server.pages["/frame_%s.html" % name] = (
            "<html><body>frame %s<script>cefQuery({request: 'frame %s'})"
            "</script></body></html>" % (name, name))
    demo = Demo(env, env.out, env.server.url("/frames.html"))
    try:
        demo.wait_loaded()
        texts = demo.wait_texts(5)
        # Every frame's script context has cefQuery too.
        check_equal(utf8_texts("frame a", "frame b"),
                    sorted(t for t in texts if t.startswith(b"frame")),
                    "sub-frame queries")
        check_equal(utf8_texts("marker 1 true", "marker 2 true",
                               "marker 3 true"),
                    [t for t in texts if t.startswith(b"marker")],
                    "marker runs")
        demo.close_box(SC_CLOSE | 0x2)
    finally:
        demo.close()


COMMAND_PAGE = """<html><head><title>commands</title>
<script>
window.alert = function(text) { cefQuery({request: 'alert ' + text}); };
</script></head><body>commands</body></html>"""


def wait_rect(demo, expected):
    deadline = time.monotonic() + WAIT_MS / 1000
    while True:
        rect = demo.runner.rect(demo.browser)
        if rect == expected or time.monotonic() >= deadline:
            return rect
        time.sleep(0.05)


def case_buttons_resize_and_alert(env):
    """Two hidden buttons; the browser starts at the client origin sized by
    the main window's outer right and bottom edges and stays so when the main
    window is resized; 10000 alternates two
    placements; 10001 runs the alert script once, whatever the notification
    code."""
    env.server.pages["/commands.html"] = COMMAND_PAGE
    demo = Demo(env, env.out, env.server.url("/commands.html"))
    try:
        browser = demo.wait_loaded()
        children = demo.runner.children(demo.main)
        buttons = sorted((c[1], c[2], c[3].lower(), c[4]) for c in children
                         if c[0] != browser)
        check_equal([(10000, False, "button", "resize"),
                     (10001, False, "button", "destroy")], buttons,
                    "buttons (id, visible, class, text)")
        mx, my, mw, mh = demo.runner.screen_rect(demo.main)
        check_equal((0, 0, mx + mw, my + mh), demo.runner.rect(browser),
                    "browser's first rectangle")

        # The browser's window keeps its place when the main window's size
        # changes.
        check(demo.runner.move(demo.main, mx, my, mw // 2, mh // 2), "move")
        time.sleep(0.3)
        check_equal((0, 0, mx + mw, my + mh), demo.runner.rect(browser),
                    "browser's rectangle after the main window shrank")

        placements = [(200, 20, 1200, 500), (400, 100, 1200, 1200),
                      (200, 20, 1200, 500)]
        for notification, placement in zip((0, 1, 0xFFFF), placements):
            demo.runner.post(demo.main, WM_COMMAND,
                             (notification << 16) | RESIZE_COMMAND, 0)
            check_equal(placement, wait_rect(demo, placement),
                        "placement after resize command")

        demo.runner.post(demo.main, WM_COMMAND, ALERT_COMMAND, 0)
        demo.runner.post(demo.main, WM_COMMAND, (5 << 16) | ALERT_COMMAND, 0)
        demo.runner.post(demo.main, WM_COMMAND, ALERT_COMMAND, browser)
        check_equal(utf8_texts("alert hi there!"), demo.wait_texts(1),
                    "alerts")
        demo.close_box()
    finally:
        demo.close()


def case_tail_reaches_the_engine_verbatim(env):
    """Inner quotes and blanks, characters beyond ASCII and trailing blanks
    stay in the address; the page reports the address it was loaded from.
    A WM_CLOSE from outside ends the program at once, exit code 0."""
    tail = ("data:text/html,<title>echo</title><p class=\"x y\">\u00fc\u20ac"
            "</p><script>cefQuery({request: 'href ' + location.href})"
            "</script>  ")
    demo = Demo(env, env.out, tail)
    try:
        demo.wait_loaded()
        check_equal(utf8_texts("href " + tail), demo.wait_texts(1),
                    "address the page was loaded from")
        check(demo.runner.post(demo.main, WM_CLOSE), "post")
        check_equal(0, demo.runner.wait_exit(WAIT_MS), "exit code")
    finally:
        demo.close()


def case_unpaired_surrogates_become_replacement_characters(env):
    """A tail that is not well-formed UTF-16 still opens: each unpaired
    surrogate becomes U+FFFD, a proper pair stays one character."""
    page = ("data:text/html,<title>ill-formed</title><script>"
            "cefQuery({request: 'href ' + location.href})</script>")
    demo = Demo(env, env.out, page + "a\ud800b\udc00c\U0001d11e\ud83d")
    try:
        demo.wait_loaded()
        expected = "href " + page + "a\ufffdb\ufffdc\U0001d11e\ufffd"
        check_equal(utf8_texts(expected), demo.wait_texts(1),
                    "address the page was loaded from")
        demo.close_box()
    finally:
        demo.close()


def case_quoted_argument_keeps_its_quotes(env):
    """One argument in double quotes: the address begins and ends with a
    quote, so it is not the page's own address and that page never loads."""
    env.server.pages["/quoted.html"] = "<html><head><title>quoted</title>" \
        "</head><body>quoted</body></html>"
    env.server.paths.clear()
    demo = Demo(env, env.out, '"%s"' % env.server.url("/quoted.html"))
    try:
        demo.wait_loaded()
        check(demo.runner.text(demo.browser) != "quoted",
              "the address lost its quotes")
        check("/quoted.html" not in env.server.paths,
              "the address lost its quotes: the server was asked for it")
        demo.close_box()
    finally:
        demo.close()


def case_unreachable_address_shows_error_page(env):
    """A refused connection: the load-error page shows (the screenshot has
    its text) and the close box still ends the program in order."""
    demo = Demo(env, env.out, "http://127.0.0.1:%d/nothing" % closed_port())
    try:
        demo.wait_loaded()
        check(screenshot_colours(env, demo, "load_error") >= 2,
              "the screenshot shows no error text")
        demo.close_box()
    finally:
        demo.close()


def case_close_box_waits_for_a_browser(env):
    """Beside an engine of another API version no browser ever comes: the
    close box then does nothing, while a WM_CLOSE from outside still ends
    the program with exit code 0."""
    exe_dir = tempfile.mkdtemp(prefix="qln-nobrowser-", dir=env.work)
    for name in ("cefdemo.exe", "qln_cef.dll", "pagehost.exe"):
        shutil.copy(os.path.join(env.out, name), exe_dir)
    shutil.copy(env.other_engine, exe_dir)
    demo = Demo(env, exe_dir, "about:blank")
    try:
        check(demo.runner.post(demo.main, WM_SYSCOMMAND, SC_CLOSE), "post")
        check_equal(None, demo.runner.wait_exit(2000),
                    "exit after the close box without a browser")
        check(demo.runner.post(demo.main, WM_CLOSE), "main window is gone")
        check_equal(0, demo.runner.wait_exit(WAIT_MS), "exit code")
    finally:
        demo.close()
        shutil.rmtree(exe_dir, ignore_errors=True)


# The demo command's run of cefdemo under Xvfb --------------------------------

def demo_command(env, address, seconds):
    """What tools/demo.sh prints for `address` without a display of its own;
    checks that the program ended with exit code 0."""
    result = subprocess.run(
        [sys.executable, os.path.join(TOOLS, "demo_run.py"), "--out", env.out,
         "--runner", env.runner_exe, "--headless", "--seconds", str(seconds),
         address], capture_output=True, timeout=seconds + 180)
    output = result.stdout.decode("utf-8")
    check(result.returncode == 0,
          "the demo command failed: %r" % (output + result.stderr.decode(
              "utf-8", "replace"))[-600:])
    return output


LONG_QUERY_PAGE = """<html><head><title>long &#x1b;[31mtitle</title></head>
<body>long<script>
var parts = [];
for (var i = 0; i < 25000; i++) parts.push(('000000' + i).slice(-7) + ',');
cefQuery({request: parts.join('')});
cefQuery({request: 'esc \\x1b[31m cr \\r lf \\n ls \\u2028 nel \\u0085 bs \\\\ end'});
</script></body></html>"""


def case_demo_command_prints_each_query_whole_on_one_line(env):
    """A 200,000-byte query is printed whole; control characters and line
    separators from the page, in a query or the title, are printed escaped,
    so that one query is one line and nothing acts on the terminal."""
    env.server.pages["/long.html"] = LONG_QUERY_PAGE
    output = demo_command(env, env.server.url("/long.html"), 0)
    lines = output.split("\n")
    queries = [line for line in lines if line.startswith("page query: ")]
    check_equal(2, len(queries), "query lines")
    long_query = "".join("%07d," % i for i in range(25000))
    check(queries[0] == "page query: " + long_query,
          "the long query came as %d bytes" % len(queries[0][12:]))
    check_equal(r"page query: esc \x1b[31m cr \r lf \n ls \u2028 nel \x85 "
                r"bs \\ end", queries[1], "query with control characters")
    check(r"loaded: long \x1b[31mtitle" in lines, "title line")
    raw = [c for c in "\x1b\r\x85\u2028" if c in output]
    check_equal([], raw, "raw control characters in the output")


def case_demo_command_waits_for_late_queries(env):
    """A query sent 3 s after the load is shown when the page stays open for
    5 s; a page that sends nothing is said to."""
    env.server.pages["/late.html"] = (
        "<html><body>late<script>setTimeout(function() {"
        " cefQuery({request: 'late query'}); }, 3000);</script></body></html>")
    output = demo_command(env, env.server.url("/late.html"), 5)
    check("page query: late query" in output.split("\n"),
          "no late query in %r" % output)
    output = demo_command(env, "data:text/html,<title>quiet</title>", 0)
    check("the page sent no queries" in output.split("\n"),
          "no word of a page without queries in %r" % output)


CASES = [
    case_queries_marker_screenshot_and_close_box,
    case_marker_runs_once_per_frame_load,
    case_buttons_resize_and_alert,
    case_tail_reaches_the_engine_verbatim,
    case_unpaired_surrogates_become_replacement_characters,
    case_quoted_argument_keeps_its_quotes,
    case_unreachable_address_shows_error_page,
    case_close_box_waits_for_a_browser,
    case_demo_command_prints_each_query_whole_on_one_line,
    case_demo_command_waits_for_late_queries,
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--out", required=True)
    # A libcef.dll that reports another API hash (the tests' own build).
    parser.add_argument("--other-engine", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("-k", dest="only", default="")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    if not os.environ.get("DISPLAY"):
        print("needs a display (run under xvfb-run)")
        return 1
    env = Env(args)
    passed = failed = 0
    for case in CASES:
        if args.only not in case.__name__:
            continue
        try:
            case(env)
            passed += 1
            print("PASS", case.__name__, flush=True)
        except Exception as error:  # noqa: BLE001 - every case must report
            failed += 1
            print("FAIL", case.__name__, "-", error, flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc()
    env.server.close()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
