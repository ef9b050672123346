"""The shell through the real plovik: a session fed through a pipe, and one
typed into a real terminal (a tmux pane).  Every line runs as a fresh
command line with the shell's own "rc:" word and overrides."""
import shlex
import sys
import unittest

import test_terminal
from plovik_env import PlovikEnv, PlovikTestCase

BANNER = ("plovik 1.9.3 shell\n\n"
          "Enter any plovik command (such as 'list'), or hit 'Enter'.\n"
          "There is no need to include the 'plovik' command itself.\n"
          "Enter 'quit' to end the session.\n\n")


class PipedShellTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def test_a_session(self):
        r = self.run_ok("rc.color:off", "shell",
                        stdin="add foo\nadd bar\nlist\nconfig shell.prompt task>\ny\n"
                              "version\nquit\nadd never\n")
        self.assertTrue(r.stdout.startswith(BANNER + "plovik> "), r.stdout)
        self.assertEqual("", r.stderr)
        self.assertIn("Created task 1.", r.stdout)
        self.assertIn("Created task 2.", r.stdout)
        self.assertIn("\n2 tasks\n", r.stdout)
        # The rc file is read again for every line.
        self.assertIn("\ntask> ", r.stdout)
        self.assertEqual(5, r.stdout.count("plovik> "))
        pending = self.env.data_lines("pending.data")
        self.assertEqual(2, len(pending))
        self.assertIn('description:"foo" ', pending[0])
        self.assertIn('description:"bar" ', pending[1])

    def test_end_of_input_runs_the_last_text(self):
        r = self.run_ok("shell", stdin="add foo")
        self.assertIn("Created task 1.", r.stdout)
        self.assertEqual(1, r.stdout.count("plovik> "))
        r = self.run_ok("rc.default.command:list", "shell", stdin="")
        self.assertIn("[plovik list", r.stdout)
        self.assertIn("\n1 task\n", r.stdout)


@unittest.skipUnless(test_terminal.TMUX, "tmux is not installed")
class TerminalShellTest(unittest.TestCase):
    def setUp(self):
        self.env = PlovikEnv({"verbose": "yes"})
        self.addCleanup(self.env.cleanup)

    def test_a_typed_session(self):
        command = " ".join(shlex.quote(w) for w in self.env.command(["shell"]))
        pane = test_terminal.Pane(command, 100, 50)
        self.addCleanup(pane.close)
        self.assertTrue(pane.wait_for("plovik> "), pane.history())

        for line, answer in (("add foo", "Created task 1."), ("add bar", "Created task 2."),
                             ("list", "2 tasks")):
            pane.keys(line, "Enter")
            self.assertTrue(pane.wait_for(answer), pane.history())
        pane.keys("Quit", "Enter")
        self.assertTrue(pane.wait_for("EXIT:"), pane.history())
        text = pane.history()
        self.assertIn("EXIT:0", text)
        self.assertEqual(4, text.count("plovik> "))

        # A terminal shows colour: the banner is bold.
        coloured = pane.tmux("capture-pane", "-p", "-e", "-S", "-", "-t", "t")
        self.assertIn("\x1b[1mplovik 1.9.3", coloured)
        pending = self.env.data_lines("pending.data")
        self.assertEqual(['description:"foo"', 'description:"bar"'],
                         [line.split(" entry:")[0][1:] for line in pending])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
