"""colors through the real plovik: the notice when standard output is a
pipe, the chart, legend and samples with rc._forcecolor=on, and the chart
in a real terminal (a tmux pane), where colour is on by itself."""
import re
import shlex
import sys
import unittest

import test_terminal
from plovik_env import PlovikEnv, PlovikTestCase

ESCAPE = re.compile(r"\x1b\[[0-9;]*m")

NOTICE = ("Color is currently turned off in your .plovikrc file.  To enable color, remove the "
          "line 'color=off', or change the 'off' to 'on'.\n")


class ColorsTest(PlovikTestCase):
    SETTINGS = {"color": "on", "verbose": "no"}

    def test_notice_when_output_is_no_terminal(self):
        r = self.env.run("colors")
        self.assertEqual(1, r.status)
        self.assertEqual(NOTICE, r.stdout)

    def test_forced_colour_shows_every_mode(self):
        r = self.run_ok("rc._forcecolor:on", "colors")
        plain = ESCAPE.sub("", r.stdout)
        self.assertTrue(plain.startswith("\nBasic colors\n"), plain)
        self.assertTrue(plain.endswith("\nTry running 'plovik color white on red'.\n\n"), plain)
        self.assertEqual(30, plain.count("\n"))
        self.assertIn("\x1b[48;5;196m  \x1b[0m", r.stdout)

        r = self.run_ok("rc._forcecolor:on", "colors", "legend")
        self.assertIn("Here are the colors currently in use:", r.stdout)
        self.assertIn("color.alternate", r.stdout)

        r = self.run_ok("rc._forcecolor:on", "colors", "white", "on", "red")
        self.assertTrue(r.stdout.endswith(
            "Your sample:\n  \x1b[37;41mplovik color white on red\x1b[0m\n\n"), r.stdout)

        r = self.env.run("rc._forcecolor:on", "rc.verbose:yes", "colors", "purple")
        self.assertEqual(2, r.status)
        self.assertIn("The color 'purple' is not recognized.", r.stdout)
        self.assertNotIn("Your sample", r.stdout)


@unittest.skipUnless(test_terminal.TMUX, "tmux is not installed")
class ColorsInTerminalTest(unittest.TestCase):
    def setUp(self):
        self.env = PlovikEnv({"verbose": "no"})
        self.addCleanup(self.env.cleanup)

    def test_chart_in_a_terminal(self):
        command = " ".join(shlex.quote(w) for w in self.env.command(["colors"]))
        pane = test_terminal.Pane(command, 100, 50)
        self.addCleanup(pane.close)
        self.assertTrue(pane.wait_for("EXIT:"), pane.history())
        text = pane.history()
        self.assertIn("EXIT:0", text)
        self.assertIn("Color cube rgb000 - rgb555 (also color16 - color231)", text)
        self.assertNotIn("Color is currently turned off", text)
        coloured = pane.tmux("capture-pane", "-p", "-e", "-S", "-", "-t", "t")
        self.assertIn("\x1b[", coloured)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
