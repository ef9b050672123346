"""In a real terminal (a tmux pane): the width that plovik lays out to, the
fallback when the terminal is unknown or TERM is unset, and the placeholder
interactive screen."""
import os
import shlex
import shutil
import subprocess
import sys
import time
import unittest

from plovik_env import PlovikEnv

TMUX = shutil.which("tmux")


class Pane:
    """One detached tmux session on a private server."""

    def __init__(self, command, width, height, env=None):
        self.socket = "plovik-test-%d-%d" % (os.getpid(), int(time.time() * 1000000))
        script = "%s; echo EXIT:$?; sleep 60" % command
        self.tmux("new-session", "-d", "-s", "t", "-x", str(width), "-y", str(height),
                  "sh", "-c", script, env=env)

    def tmux(self, *args, env=None):
        return subprocess.run([TMUX, "-L", self.socket, "-f", "/dev/null"] + list(args),
                              capture_output=True, text=True, timeout=30, env=env).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "t")

    def history(self):
        return self.tmux("capture-pane", "-p", "-J", "-S", "-", "-E", "-", "-t", "t")

    def wait_for(self, text, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.history():
                return True
            time.sleep(0.1)
        return False

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def close(self):
        self.tmux("kill-server")


@unittest.skipUnless(TMUX, "tmux is not installed")
class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.env = PlovikEnv({"debug": "on"})
        self.addCleanup(self.env.cleanup)

    def pane(self, command, width=100, height=40, env=None):
        pane = Pane(command, width, height, env)
        self.addCleanup(pane.close)
        self.assertTrue(pane.wait_for("EXIT:"), pane.history())
        return pane.history()

    def plovik(self, *words):
        return " ".join(shlex.quote(w) for w in self.env.command(words))

    def test_width_is_the_terminal_width(self):
        text = self.pane(self.plovik("zzz"), width=100)
        self.assertIn("Context::getWidth: ncurses determined width of 100 characters", text)
        self.assertIn("EXIT:0", text)
        table = text.split("Documentation for plovik")[0].split("\n")
        self.assertTrue(80 < max(len(line) for line in table) <= 100)

    def test_unknown_or_missing_terminal_falls_back_to_the_configured_width(self):
        for prefix in ("env -i", "env TERM=no-such-terminal"):
            text = self.pane(prefix + " " + self.plovik("rc.defaultwidth:90", "zzz"))
            self.assertIn("Context::getWidth: no usable terminal, width of 90 characters", text,
                          prefix)
            self.assertIn("EXIT:0", text, prefix)

    def test_interactive_screen_draws_until_q(self):
        program = os.path.join(os.environ.get("PLOVIK_BUILD", ""), "test", "interactive_test")
        if not os.path.exists(program):
            self.skipTest("interactive_test is not built")
        command = "PLOVIK_INTERACTIVE=1 %s --gtest_filter=Interactive.ScreenUntilQ" % (
            shlex.quote(program))
        pane = Pane(command, 80, 24)
        self.addCleanup(pane.close)

        def drawn():
            deadline = time.time() + 20
            while time.time() < deadline:
                lines = pane.screen().split("\n")
                if len(lines) >= 24 and "Press 'q' to quit." in lines[23]:
                    return lines
                time.sleep(0.1)
            self.fail(pane.screen())

        lines = drawn()
        self.assertEqual("plovik 3.0.0", lines[0].rstrip())
        self.assertEqual(" I n t e r a c t i v e   p l o v i k", lines[12][16:].rstrip())
        self.assertEqual("Coming in version 3.0.0", lines[13].strip())
        self.assertEqual(" " * 62 + "Press 'q' to quit.", lines[23])

        pane.keys("x")
        pane.keys("Enter")
        time.sleep(0.3)
        self.assertEqual("plovik 3.0.0", drawn()[0].rstrip())
        pane.keys("q")
        self.assertTrue(pane.wait_for("EXIT:0"), pane.history())
        self.assertIn("[       OK ] Interactive.ScreenUntilQ", pane.history())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
