"""merge and push name their source or target with the word after the
command, typed as it is: a directory or an undo log given by an absolute
path, without "--", even where the path looks like a substitution."""
import unittest

from plovik_env import PlovikEnv, PlovikTestCase


class PlainPathTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def test_merge_takes_an_absolute_path(self):
        # A directory ("/tmp/x/data/": a substitution to the grammar) and an
        # undo log ("/tmp/x/data/undo.data": a malformed one).
        for suffix in ("/", "/undo.data"):
            self.env.write_data("pending.data", [])
            self.env.write_data("undo.data", [])
            other = PlovikEnv({"verbose": "yes"})
            self.addCleanup(other.cleanup)
            other.run("add", "Remote", "task")

            r = self.run_ok("merge", other.data + suffix)
            self.assertNotIn("substitution", r.stdout, suffix)
            self.assertIn("Remote task", self.env.data_file("pending.data"), suffix)

    def test_push_takes_a_local_path_as_its_target(self):
        # No target for push, but named as one: the transport's refusal,
        # not the missing-target message of an empty description.
        r = self.env.run("push", "/mnt/usb/")
        self.assertEqual(2, r.status)
        self.assertIn("Push failed\n", r.stdout)


if __name__ == "__main__":
    unittest.main()
