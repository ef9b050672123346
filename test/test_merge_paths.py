"""merge and push name their source or target with the word after the
command, typed as it is: a directory or an undo log given by an absolute
path, without "--", even where the path looks like a substitution."""
import unittest

from plovik_env import PlovikEnv, PlovikTestCase


class PlainPathTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def test_merge_and_push_take_an_absolute_path(self):
        other = PlovikEnv({"verbose": "yes"})
        self.addCleanup(other.cleanup)
        self.run_ok("add", "Local", "task")
        other.run("add", "Remote", "task")

        r = self.run_ok("merge", other.data + "/")
        self.assertIn("Adding the new remote task", r.stdout)
        self.assertIn("Remote task", self.env.data_file("pending.data"))

        r = self.run_ok("merge", other.data + "/undo.data")
        self.assertIn("Not adding duplicate", r.stdout)
        self.assertEqual(1, self.env.data_file("pending.data").count("Remote task"))

        # A local directory is no target for push: the transport's refusal,
        # not the missing-target message of an empty description.
        r = self.env.run("push", "/mnt/usb/")
        self.assertEqual(2, r.status)
        self.assertIn("Push failed\n", r.stdout)


if __name__ == "__main__":
    unittest.main()
