"""The task-changing commands through the real plovik: a day of use (add,
modify by IDs, substitution, annotations, start and stop, done, delete with
the question answered on standard input, duplicate), the refusals, which
leave the data files byte for byte as they were, and the progress message."""
import re
import unittest

from plovik_env import PlovikTestCase

REFUSALS = [
    # (words, message) run against tasks 1 and 2 (1 depends on 2) and the
    # recurring task 3.
    (["add", "recur:weekly", "Pay", "rent"],
     "You cannot specify a recurring task without a due date."),
    (["add", "until:tomorrow", "Pay", "rent"],
     "You cannot specify an until date for a non-recurring task."),
    (["add", "depends:7", "Pay", "rent"],
     "Could not create a dependency on task 7 - not found."),
    (["log", "wait:tomorrow", "Pay"], "You cannot log waiting tasks."),
    (["log", "recur:weekly", "due:tomorrow", "Pay"], "You cannot log recurring tasks."),
    (["log", "depends:1", "Pay"], "You cannot specify dependencies on a completed task."),
    (["start", "1", "+later"], "The 'start' command does not allow further modification of a task."),
    (["stop", "1", "pri:H"], "The 'stop' command does not allow further modification of a task."),
    (["delete", "1", "now"], "The 'delete' command does not allow further modification of a task."),
    (["done", "1,99"], "Task 99 not found."),
    (["1,98,99", "pri:L"], "Tasks 98 99 not found."),
    (["2", "recur:weekly"], "You cannot specify a recurring task without a due date."),
    (["2", "until:tomorrow"], "You cannot specify an until date for a non-recurring task."),
    (["3", "due:"], "You cannot remove the due date from a recurring task."),
    (["3", "recur:"], "You cannot remove the recurrence from a recurring task."),
    (["2", "depends:1"], "Circular dependency detected and disallowed."),
    (["1", "depends:2"], "Task 1 already depends on task 2."),
    (["1", "depends:1"], "A task cannot be dependent on itself."),
    (["done", "1,2", "depends:-9"], "Could not find a UUID for id 9."),
    (["1", "pri:X"], "\"X\" is not a valid priority.  Use H, M, L or leave blank."),
    (["annotate", "1"], "Cannot apply a blank annotation."),
    (["annotate", "note"], "ID needed to apply an annotation."),
    (["denotate", "1"], "Description needed to delete an annotation."),
    (["denotate", "note"], "A task ID is needed to delete an annotation."),
    (["denotate", "2", "note"], "The specified task has no annotations that can be deleted."),
    (["append", "1,99", "more"], "Task 99 not found."),
    (["duplicate", "99"], "Task 99 not found."),
]


class CommandsTestCase(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def files(self):
        return {name: self.env.data_file(name)
                for name in ("pending.data", "completed.data", "undo.data")}

    def task(self, n):
        """The attributes of the n-th line of the pending file."""
        line = self.env.data_lines("pending.data")[n - 1]
        return dict(re.findall(r'(\w+):"([^"]*)"', line))


class DayOfUseTest(CommandsTestCase):
    def test_a_day_of_use(self):
        r = self.run_ok("add", "pri:H", "project:home", "+shop", "Buy", "milk")
        self.assertIn("Created task 1.\n", r.stdout)
        self.assertIn("Project 'home' is 0% complete (1 of 1 tasks remaining).", r.stdout)
        self.run_ok("add", "due:tomorrow", "Pay", "rent")
        self.run_ok("add", "project:home", "Fix", "the", "tap")
        task = self.task(1)
        self.assertEqual(("Buy milk", "H", "home", "shop", "pending"),
                         (task["description"], task["priority"], task["project"],
                          task["tags"], task["status"]))

        # Modification by IDs and a substitution; no question for two IDs.
        r = self.run_ok("1,2", "pri:L", "+errand")
        self.assertIn("Modified 2 tasks.", r.stdout)
        self.assertEqual("shop,errand", self.task(1)["tags"])
        self.assertEqual("L", self.task(2)["priority"])
        self.run_ok("1", "/milk/bread/")
        self.assertEqual("Buy bread", self.task(1)["description"])

        r = self.run_ok("annotate", "1", "from", "the", "bakery")
        self.assertIn("Annotated 1 with 'from the bakery'.", r.stdout)
        r = self.run_ok("denotate", "1", "bakery")
        self.assertIn("Found annotation 'from the bakery' and deleted it.", r.stdout)
        self.assertNotIn("annotation_", self.env.data_file("pending.data"))

        r = self.run_ok("start", "3")
        self.assertIn("Started 3 'Fix the tap'.", r.stdout)
        r = self.env.run("start", "3")
        self.assertEqual(1, r.status)
        self.assertIn("Task 3 'Fix the tap' already started.", r.stdout)
        self.run_ok("stop", "3")
        self.assertNotIn("start", self.task(3))

        r = self.env.run("done", "1")
        self.assertEqual(1, r.status)
        self.assertIn("Completed 1 'Buy bread'.", r.stdout)
        self.assertIn("Project 'home' is 50% complete (1 of 2 tasks remaining).", r.stdout)
        self.assertIn("Marked 1 task as done.", r.stdout)
        self.assertEqual("completed", self.task(1)["status"])

        # The question is answered on standard input.
        r = self.env.run("delete", "2", stdin="n\n")
        self.assertEqual(1, r.status)
        self.assertIn("Permanently delete task 2 'Pay rent'? (y/n)", r.stdout)
        self.assertIn("Task not deleted.", r.stdout)
        self.assertEqual("pending", self.task(2)["status"])
        r = self.run_ok("delete", "2", stdin="y\n")
        self.assertIn("Deleting task 2 'Pay rent'.", r.stdout)
        self.assertEqual("deleted", self.task(2)["status"])

        r = self.run_ok("duplicate", "3", "pri:M")
        self.assertIn("Duplicated 3 'Fix the tap'.", r.stdout)
        self.assertIn("Duplicated 1 task.\nCreated task 4.", r.stdout)
        copy = self.task(4)
        self.assertEqual(("Fix the tap", "M", "pending"),
                         (copy["description"], copy["priority"], copy["status"]))
        self.assertNotEqual(self.task(3)["uuid"], copy["uuid"])

        # Every stored change is one transaction of the undo log.
        self.assertEqual(13, self.env.data_file("undo.data").count("---\n"))

    def test_big_changes_ask_four_ways(self):
        for n in range(4):
            self.run_ok("add", "task", str(n))
        # Yes, no, then quit: the fourth task is neither asked about nor changed.
        r = self.run_ok("1-4", "pri:H", stdin="Y\nn\nq\n")
        self.assertIn('Task 1 "task 0"', r.stdout)
        self.assertIn("Proceed with change? (Yes/no/All/quit)", r.stdout)
        self.assertIn('Task 3 "task 2"', r.stdout)
        self.assertNotIn('Task 4 "task 3"', r.stdout)
        self.assertIn("Modified 1 task.", r.stdout)
        self.assertEqual(["H", None, None, None],
                         [self.task(n).get("priority") for n in (1, 2, 3, 4)])

        r = self.run_ok("prepend", "1-4", "big", stdin="A\n")
        self.assertIn("Are you sure? (Yes/no/All/quit)", r.stdout)
        self.assertEqual(1, r.stdout.count("Are you sure?"))
        self.assertIn("Prepended 4 tasks.", r.stdout)
        self.assertEqual("big task 3", self.task(4)["description"])

    def test_the_last_task_of_a_project(self):
        self.run_ok("add", "project:solo", "only", "one")
        r = self.run_ok("rc.confirmation:no", "delete", "1")
        self.assertIn("Project 'solo' has no remaining or completed tasks.", r.stdout)


class RefusalTest(CommandsTestCase):
    def test_refusals_leave_the_files_as_they_were(self):
        self.run_ok("add", "project:home", "Buy", "milk")
        self.run_ok("add", "Pay", "rent")
        self.run_ok("add", "due:tomorrow", "recur:weekly", "Water", "plants")
        self.run_ok("1", "depends:2")
        before = self.files()
        for words, message in REFUSALS:
            with self.subTest(words=words):
                r = self.env.run(*words)
                self.assertEqual(2, r.status, r.stdout)
                self.assertIn(message + "\n", r.stdout)
                self.assertEqual(before, self.files())


if __name__ == "__main__":
    unittest.main()
