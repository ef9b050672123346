"""The listing and completion commands, the info report for an ID given
alone, version, undo and the merge of a local undo log, through the real
plovik."""
import unittest

from plovik_env import PlovikEnv, PlovikTestCase


class ListingTest(PlovikTestCase):
    SETTINGS = {"verbose": "no"}

    def setUp(self):
        super().setUp()
        self.run_ok("add", "project:Home", "pri:H", "+garden", "+nonag", "Mow", "the", "lawn")
        self.run_ok("add", "project:Home", "+garden", "Water", "plants")
        self.run_ok("add", "project:Work", "Write", "report")
        self.run_ok("add", "due:tomorrow", "recur:weekly", "Pay", "rent")
        self.run_ok("add", "wait:tomorrow", "Call", "back")
        self.run_ok("add", "Finished", "soon")
        self.env.run("done", "6")

    def test_tags_and_projects(self):
        r = self.run_ok("tags")
        self.assertEqual("\nTag    Count\ngarden     2\nnonag      1\n\n2 tags (6 tasks)\n",
                         r.stdout)
        r = self.run_ok("projects")
        self.assertIn("\nHome        2        1     0     0     1\n", r.stdout)
        self.assertTrue(r.stdout.endswith("\n3 projects (6 tasks)\n"), r.stdout)

        # Attributes on the command line narrow what is counted.
        r = self.run_ok("projects", "project:Work")
        self.assertTrue(r.stdout.endswith("\n1 project (1 task)\n"), r.stdout)
        r = self.env.run("tags", "project:Work")
        self.assertEqual((1, "No tags.\n"), (r.status, r.stdout))

        # With forced colour the special tag's row is bold.
        r = self.run_ok("rc._forcecolor:on", "tags")
        self.assertIn("\033[1mnonag", r.stdout)

    def test_completion_lists(self):
        # The recurring template and the waiting task have IDs; the
        # completed task, still in the pending file until gc, has none.
        self.assertEqual("1\n2\n3\n4\n5\n", self.run_ok("_ids").stdout)
        self.assertEqual("Home\nWork\n", self.run_ok("_projects").stdout)
        self.assertEqual("garden\nnonag\n", self.run_ok("_tags").stdout)
        self.assertEqual("1.9.3\n", self.run_ok("_version").stdout)

        commands = self.run_ok("_commands").stdout.split("\n")
        self.assertEqual("", commands.pop())
        self.assertEqual(sorted(commands), commands)
        for word in ("add", "info", "list", "merge", "version"):
            self.assertIn(word, commands)
        self.assertFalse([c for c in commands if c.startswith("_")])

        keys = self.run_ok("_config").stdout.split("\n")[:-1]
        self.assertEqual(sorted(keys), keys)
        self.assertIn("data.location", keys)

    def test_urgency(self):
        self.assertEqual("", self.run_ok("_urgency").stdout)
        r = self.run_ok("_urgency", "3")
        self.assertRegex(r.stdout, r"^task 3 urgency [0-9.]+\n$")
        r = self.env.run("rc.verbose:yes", "_urgency", "3,42")
        self.assertEqual(2, r.status)
        self.assertIn("Task 42 not found.", r.stdout)


def info_rows(text):
    """The label and first value line of each row of an info table."""
    lines = text.split("\n")
    header = next(line for line in lines if line.startswith("Name"))
    column = header.index("Value")
    rows = {}
    for line in lines[lines.index(header) + 2:]:
        if line[:column].strip():
            rows[line[:column].strip()] = line[column:]
    return rows


class InfoTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def test_an_id_alone_shows_the_task(self):
        self.run_ok("add", "project:Home", "pri:M", "+garden", "Mow", "the", "lawn")
        self.run_ok("add", "depends:1", "Rake", "leaves")
        self.run_ok("annotate", "1", "before", "the", "rain")
        r = self.run_ok("1")
        self.assertTrue(r.stdout.startswith("No command - assuming 'info'.\n"), r.stdout)
        rows = info_rows(r.stdout)
        self.assertEqual("1", rows["ID"])
        self.assertEqual("Pending", rows["Status"])
        self.assertEqual("Home", rows["Project"])
        self.assertEqual("M", rows["Priority"])
        self.assertEqual("2 Rake leaves", rows["This task is blocking"])
        self.assertEqual("garden", rows["Tags"])
        self.assertIn("before the rain", r.stdout)

        r = self.run_ok("info", "2")
        self.assertIn("This task blocked by 1 Mow the lawn\n", r.stdout)

        r = self.env.run("info")
        self.assertEqual(1, r.status)
        self.assertIn("No matches.\n", r.stdout)
        r = self.env.run("7")
        self.assertEqual(2, r.status)
        self.assertIn("Task 7 not found.", r.stdout)


class VersionTest(PlovikTestCase):
    def test_version(self):
        r = self.run_ok("rc.defaultwidth:40", "version", "ignored", "words")
        lines = r.stdout.split("\n")
        start = lines.index("plovik 1.9.3 built for linux-ncurses")
        self.assertEqual("", lines[start - 1])
        self.assertIn("Documentation for plovik", r.stdout)
        for line in lines[start + 2:]:
            self.assertLessEqual(len(line), 40, line)


class UndoTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def test_undo_asks_and_reverts(self):
        self.run_ok("add", "Keep", "this")
        self.run_ok("add", "Mistake")
        before = self.env.data_file("pending.data")
        self.run_ok("1", "pri:H")

        r = self.run_ok("undo", stdin="n\n")
        self.assertIn("Are you sure you want to revert to the previous state?", r.stdout)
        self.assertIn("No changes made.", r.stdout)
        self.assertIn('priority:"H"', self.env.data_file("pending.data"))

        r = self.run_ok("undo", stdin="y\n")
        self.assertIn("Modified task reverted.", r.stdout)
        self.assertEqual(before, self.env.data_file("pending.data"))
        self.run_ok("undo", stdin="y\n")
        self.run_ok("undo", stdin="y\n")
        self.assertEqual("", self.env.data_file("pending.data"))

        r = self.env.run("undo", stdin="y\n")
        self.assertEqual(2, r.status)
        self.assertIn("There are no recorded transactions to undo.", r.stdout)

    def test_undo_takes_no_modification(self):
        self.run_ok("add", "Keep")
        before = self.env.data_file("undo.data")
        r = self.env.run("undo", "priority:H", stdin="y\n")
        self.assertEqual(2, r.status)
        self.assertIn("The 'undo' command does not allow further modification of a task.",
                      r.stdout)
        self.assertEqual(before, self.env.data_file("undo.data"))


class LocalMergeTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes", "merge.autopush": "yes"}

    def test_merge_of_another_data_directory(self):
        other = PlovikEnv({"verbose": "yes"})
        self.addCleanup(other.cleanup)
        self.run_ok("add", "Local", "task")
        other.run("add", "Remote", "task")

        # A directory names the undo log inside it; a local merge never
        # pushes, whatever merge.autopush says.  After "--" an absolute path
        # is not read as a substitution.
        # The two logs start in the same second or not: the merge then reads
        # the remote add as a new task after a shared start, or appends the
        # whole remote log.  Either way the remote task is added.
        r = self.run_ok("merge", "--", other.data)
        self.assertRegex(r.stdout, r"Adding (the new remote task)? +[0-9a-f-]{36}\n")
        self.assertNotIn("push", r.stdout.lower())
        pending = self.env.data_file("pending.data")
        self.assertIn("Local task", pending)
        self.assertIn("Remote task", pending)
        self.assertNotIn("Local task", other.data_file("pending.data"))

        # Merged again: the remote task is not added twice.
        r = self.run_ok("merge", "--", other.data + "/")
        self.assertIn("Not adding duplicate", r.stdout)
        self.assertEqual(1, self.env.data_file("pending.data").count("Remote task"))

        r = self.env.run("merge", "--", other.path("nowhere"))
        self.assertEqual(2, r.status)
        self.assertIn("Could not read '%s/undo.data'." % other.path("nowhere"), r.stdout)
        r = self.env.run("merge")
        self.assertIn("You must specify a file to merge.", r.stdout)
        r = self.env.run("push", "--", other.data)
        self.assertEqual(2, r.status)
        self.assertIn("Push failed\n", r.stdout)


if __name__ == "__main__":
    unittest.main()
