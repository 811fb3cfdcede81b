"""zelvor.exe and its console under Wine: a console made for it alone (as
when Explorer starts it) is let go before its box shows, so no empty console
window stands behind the box; the console of a caller (cmd in a console
window) stays. Wine shows each console as a window of the display."""
import os
import signal
import subprocess
import time
import unittest

from wine_session import WINE64, windows_path
from zelvor_runner import REPOSITORY

BOX_SECONDS = 30
USAGE_CAPTION = "Zelvor " + (REPOSITORY / "VERSION").read_text(encoding="ascii").strip()


@unittest.skipUnless(os.environ.get("ZELVOR_RUNNER") == "wine", "zelvor.exe's console, under Wine")
class ConsoleTest(unittest.TestCase):
    def setUp(self):
        from wine_runner import WineRunner, shared_session
        self.session = shared_session()
        self.exe = WineRunner().exe

    def visible_windows(self):
        found = self.session._xdotool("search", "--onlyvisible", "--name", "").stdout.split()
        names = [self.session._xdotool("getwindowname", w).stdout.decode().strip() for w in found]
        return [(w.decode(), name) for w, name in zip(found, names) if name]

    def windows_beside_the_usage_box(self, launcher):
        """Starts zelvor.exe (no report: the usage box) through |launcher|,
        and returns the names of the other windows shown with its box."""
        command = [WINE64, *launcher, windows_path(self.exe)]
        process = subprocess.Popen(command, env=self.session.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        try:
            deadline = time.monotonic() + BOX_SECONDS
            while not [w for w, name in self.visible_windows() if name == USAGE_CAPTION]:
                self.assertLess(time.monotonic(), deadline, f"no usage box through {launcher}")
                time.sleep(0.1)
            time.sleep(1)  # a console that is let go has closed by now
            windows = self.visible_windows()
            for _ in range(10):  # OK, until the box has gone
                boxes = [w for w, name in self.visible_windows() if name == USAGE_CAPTION]
                if not boxes:
                    break
                self.session._xdotool("key", "--window", boxes[-1], "space")
                time.sleep(0.3)
            try:  # the program ends; Wine's wineconsole may stay once its console is let go
                process.wait(5)
            except subprocess.TimeoutExpired:
                pass
            return sorted(name for _, name in windows if name != USAGE_CAPTION)
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(5)

    def test_a_console_made_for_zelvor_alone_goes_and_a_callers_stays(self):
        cmd = "C:\\windows\\system32\\cmd.exe"
        cases = [
            ("started as Explorer starts it, in a new console", ["start", "/wait"], []),
            ("started in a new console window", ["wineconsole"], []),
            ("started from cmd in a console window", ["wineconsole", "cmd", "/c"], [cmd]),
        ]
        for what, launcher, expected in cases:
            with self.subTest(what):
                self.assertEqual(expected, self.windows_beside_the_usage_box(launcher))


if __name__ == "__main__":
    unittest.main()
