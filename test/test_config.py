"""config and show through the real plovik: the rc file compared byte for
byte after every config call, its write checked (a file-size limit stands
in for a full disk) and done by replacing the file whole, and show's
listing of what it does not know."""
import os
import resource
import signal
import stat
import subprocess
import unittest

from plovik_env import PlovikTestCase


class ConfigTest(PlovikTestCase):
    SETTINGS = [("verbose", "yes"), ("confirmation", "no"), "# my settings",
                ("report.x.labels", "ID,Description")]

    def rc(self):
        with open(self.env.rc, "rb") as f:
            return f.read()

    def test_words_after_the_command_are_the_name_and_value(self):
        before = self.rc()
        # confirmation=no does not spare the question.
        r = self.run_ok("config", "defaultwidth", "120", stdin="y\n")
        self.assertIn("Are you sure you want to add 'defaultwidth' with a value of '120'? (y/n) ",
                      r.stdout)
        self.assertIn("Config file %s modified.\n" % self.env.rc, r.stdout)
        after = before + b"\ndefaultwidth=120\n"
        self.assertEqual(after, self.rc())

        r = self.run_ok("config", "report.x.filter", "status:pending", "+home", stdin="y\n")
        after += b"\nreport.x.filter=status:pending +home\n"
        self.assertEqual(after, self.rc())
        # The new value is read by the next start.
        self.assertIn("report.x.filter", self.run_ok("_config").stdout)

        self.run_ok("config", "report.x.labels", "ID,Desc", stdin="y\n")
        after = after.replace(b"ID,Description", b"ID,Desc")
        self.assertEqual(after, self.rc())

        r = self.run_ok("config", "defaultwidth", stdin="n\n")
        self.assertIn("Are you sure you want to remove 'defaultwidth'? (y/n) ", r.stdout)
        self.assertTrue(r.stdout.endswith("\nNo changes made.\n"), r.stdout)
        self.assertEqual(after, self.rc())
        self.run_ok("config", "defaultwidth", stdin="y\n")
        after = after.replace(b"defaultwidth=120\n", b"")
        self.assertEqual(after, self.rc())

        r = self.env.run("config", "defaultwidth", stdin="y\n")
        self.assertEqual(2, r.status)
        self.assertIn("No entry named 'defaultwidth' found.\n", r.stdout)
        self.assertNotIn("modified", r.stdout)
        self.assertEqual(after, self.rc())

    def test_a_failed_write_leaves_the_rc_file_whole(self):
        os.chmod(self.env.rc, 0o640)
        before = self.rc()
        value = "x" * 200
        limit = len(before) + 10

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        completed = subprocess.run(
            self.env.command(["config", "nag", value]), input="y\n", capture_output=True,
            text=True, env=self.env.environment(), cwd=self.env.root, preexec_fn=limited,
            timeout=60)
        self.assertNotEqual(0, completed.returncode)
        self.assertIn("Could not write '%s'.\n" % self.env.rc, completed.stdout)
        self.assertNotIn("modified", completed.stdout)
        self.assertEqual(before, self.rc())
        self.assertEqual(["data", "plovikrc"], sorted(os.listdir(self.env.root)))

        # Without the limit the same change is written, the mode kept.
        self.run_ok("config", "nag", value, stdin="y\n")
        self.assertEqual(before + b"\nnag=" + value.encode() + b"\n", self.rc())
        self.assertEqual(0o640, stat.S_IMODE(os.stat(self.env.rc).st_mode))


class ShowTest(PlovikTestCase):
    SETTINGS = {"reportdateformat": "Y-M-D", "colour": "on", "report.x.columns": "id"}

    def test_show_lists_unknown_variables_only(self):
        r = self.run_ok("show")
        self.assertIn("\nreportdateformat                Y-M-D\n", r.stdout)
        self.assertIn("Your .plovikrc file contains these unrecognized variables:\n"
                      "  colour\n\n", r.stdout)
        r = self.run_ok("show", "report")
        self.assertIn("\nreport.x.columns ", r.stdout)
        self.assertNotIn("\ncolour ", r.stdout)
        self.assertIn("unrecognized variables:\n  colour\n", r.stdout)
        r = self.env.run("show", "a", "b")
        self.assertEqual(2, r.status)
        self.assertIn("The show command takes zero or one option.\n", r.stdout)


if __name__ == "__main__":
    unittest.main()
