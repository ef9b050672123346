"""The shadow file: rewritten after commands that change tasks, from the
same configuration as the command that triggered it, and never over a data
file."""
import os
import sys
import unittest

from plovik_env import PlovikTestCase


def table_width(text):
    """The widest line of a usage text, the documentation pointer aside."""
    return max(len(line) for line in text.split("\n\nDocumentation")[0].split("\n"))


class ShadowTest(PlovikTestCase):
    def setUp(self):
        super().setUp()
        self.shadow = self.env.path("shadow.txt")

    def configure(self, **settings):
        settings.setdefault("shadow.file", self.shadow)
        self.env.add_settings({k.replace("_", "."): v for k, v in settings.items()})

    def test_written_after_a_change_with_a_notice_not_after_a_report(self):
        self.configure(shadow_command="ls", shadow_notify="on")
        result = self.run_ok("add", "Buy", "milk")
        self.assertIn("[Shadow file '%s' updated.]\n" % self.shadow, result.stdout)
        self.assertIn("Buy milk", self.env.read_file(self.shadow))
        self.assertNotIn("\033", self.env.read_file(self.shadow))

        os.remove(self.shadow)
        result = self.run_ok("ls")
        self.assertNotIn("Shadow file", result.stdout)
        self.assertFalse(os.path.exists(self.shadow))

    def test_shadow_run_reads_the_rc_file_and_overrides_of_the_command(self):
        # The usage is laid out to defaultwidth, so its width tells which
        # configuration the shadow run read.
        self.configure(shadow_command="zzz", defaultwidth="140")
        self.run_ok("add", "one")
        width = table_width(self.env.read_file(self.shadow))
        self.assertTrue(120 < width <= 140, width)

        self.run_ok("add", "two", "rc.defaultwidth:100")
        width = table_width(self.env.read_file(self.shadow))
        self.assertTrue(90 < width <= 100, width)

    def test_the_command_keeps_its_own_messages(self):
        self.configure(shadow_command="zzz")
        result = self.run_ok("add", "one", "rc.x:1")
        self.assertEqual(1, result.stdout.count("Using alternate .plovikrc file"))
        self.assertEqual(1, result.stdout.count("Configuration override x:1"))
        self.assertIn("Created task 1", result.stdout)

    def test_write_command_as_shadow_command_runs_once(self):
        self.configure(shadow_command="add from the shadow")
        self.run_ok("add", "one")
        self.assertEqual(2, len(self.env.data_lines("pending.data")))
        self.assertIn("Created task 2", self.env.read_file(self.shadow))

    def test_never_written_over_a_data_file(self):
        self.run_ok("add", "keep", "me")
        data = self.env.data
        os.symlink(os.path.join(data, "pending.data"), self.env.path("link.txt"))
        cases = [
            (os.path.join(data, "pending.data"), "pending tasks"),
            (os.path.join(data, "..", "data", "pending.data"), "pending tasks"),
            (self.env.path("link.txt"), "pending tasks"),
            (os.path.join(data, "completed.data"), "completed tasks"),
            (os.path.join(data, "undo.data"), "undo log"),
        ]
        for target, what in cases:
            result = self.env.run("rc.shadow.file:" + target, "rc.shadow.command:zzz",
                                  "append", "1", "more")
            self.assertEqual(2, result.status, (target, result.stdout))
            self.assertIn("Configuration variable 'shadow.file' is set to overwrite your %s."
                          "  Please change it.\n" % what, result.stdout)
            after = self.env.data_file("pending.data")
            self.assertNotIn("Usage:", after)
            self.assertIn("keep me", after)
            self.assertNotIn("Usage:", self.env.data_file("undo.data"))
            self.assertNotIn("Usage:", self.env.data_file("completed.data"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
