"""Hostile and unlucky input to the task-changing commands through the real
plovik: notes added within one second, dates and identifiers given to a
modification, IDs named twice, numbers too large for their place, periods
that do not move, includes that are no files, and a shadow file that would
overwrite a data file.  Every refusal leaves the data files byte for byte as
they were."""
import os
import re
import time
import unittest

from test_commands import CommandsTestCase


class FaultsTestCase(CommandsTestCase):
    SETTINGS = {"verbose": "yes", "confirmation": "no"}

    def annotations(self, n):
        attributes = self.task(n)
        return {k: v for k, v in attributes.items() if k.startswith("annotation_")}

    def assert_refused(self, words, message):
        """Runs words, expects a refusal naming `message`, nothing stored."""
        before = self.files()
        result = self.env.run(*words)
        self.assertNotEqual(0, result.status, (words, result.stdout))
        self.assertIn(message, result.stdout, words)
        self.assertEqual(before, self.files(), words)
        return result


class AnnotationsInOneSecondTest(FaultsTestCase):
    def occupy_the_coming_seconds(self):
        """Task 1 already holds an annotation for every second of the next
        minute, so every note added now collides, however slow the run."""
        self.run_ok("add", "Write", "report")
        now = int(time.time())
        self.occupied = {"annotation_%d" % t: "old %d" % t for t in range(now - 1, now + 60)}
        line = self.env.data_lines("pending.data")[0]
        notes = " ".join('%s:"%s"' % item for item in sorted(self.occupied.items()))
        self.env.write_data("pending.data", [line[:-1] + " " + notes + "]"])

    def test_two_annotate_commands_keep_both_notes(self):
        self.occupy_the_coming_seconds()
        self.assertIn("Annotated 1 with 'a'.", self.run_ok("annotate", "1", "a").stdout)
        self.assertIn("Annotated 1 with 'b'.", self.run_ok("annotate", "1", "b").stdout)
        notes = self.annotations(1)
        self.assertEqual(len(self.occupied) + 2, len(notes))
        for name, text in self.occupied.items():
            self.assertEqual(text, notes[name])
        added = sorted((int(k[len("annotation_"):]), v) for k, v in notes.items()
                       if k not in self.occupied)
        self.assertEqual(["a", "b"], [text for _, text in added])

    def test_start_and_stop_journal_keep_both_notes(self):
        self.env.add_settings({"journal.time": "yes"})
        self.occupy_the_coming_seconds()
        self.run_ok("start", "1")
        self.run_ok("stop", "1")
        notes = self.annotations(1)
        self.assertEqual(len(self.occupied) + 2, len(notes))
        added = sorted(v for k, v in notes.items() if k not in self.occupied)
        self.assertEqual(["Started task", "Stopped task"], added)


class ProjectProgressTest(FaultsTestCase):
    def test_one_command_on_two_tasks_of_a_project_counts_each_once(self):
        for word in ("one", "two", "three", "four"):
            self.run_ok("add", "project:p", word)
        out = self.env.run("done", "1,2").stdout
        self.assertIn("Completed 1 'one'.\nProject 'p' is 25% complete (3 of 4 tasks remaining).",
                      out)
        self.assertIn("Completed 2 'two'.\nProject 'p' is 50% complete (2 of 4 tasks remaining).",
                      out)

        out = self.run_ok("3,4", "project:q").stdout
        self.assertEqual(["1 of 1", "2 of 2"],
                         re.findall(r"Project 'q' is 0% complete \((\d+ of \d+)", out))
        self.assertEqual(["1 of 3", "0 of 2"],
                         re.findall(r"Project 'p' is \d+% complete \((\d+ of \d+)", out))


class RepeatedIdTest(FaultsTestCase):
    def undo_blocks(self):
        return self.env.data_file("undo.data").count("\n---\n")

    def test_an_id_named_twice_is_changed_once(self):
        for word in ("one", "two"):
            self.run_ok("add", word)
        cases = [
            (["1,1", "pri:H"], "Modified 1 task."),
            (["1-2,2", "+x"], "Modified 2 tasks."),
            (["append", "2,2", "more"], "Appended 1 task."),
            (["annotate", "1,1", "note"], "Annotated 1 with 'note'."),
            (["start", "1,1"], "Started 1 'one'."),
            (["done", "1,1"], "Marked 1 task as done."),
        ]
        for words, line in cases:
            blocks = self.undo_blocks()
            result = self.env.run(*words)
            out = result.stdout
            # done reports 1 whenever it processed a task.
            self.assertEqual(1 if words[0] == "done" else 0, result.status, (words, out))
            self.assertEqual(1, out.count(line), (words, out))
            changed = 2 if words[0] == "1-2,2" else 1
            self.assertEqual(blocks + changed, self.undo_blocks(), words)
        self.assertEqual("two more", self.task(2)["description"])
        self.assertEqual(["note"], list(self.annotations(1).values()))
        self.assertEqual("completed", self.task(1)["status"])


class ModificationDatesTest(FaultsTestCase):
    def test_dates_are_read_and_the_identifier_is_kept(self):
        self.run_ok("add", "one")
        self.run_ok("add", "two")
        days = [int(time.time()) // 86400]  # TZ is UTC
        self.run_ok("2", "start:yesterday", "end:today")
        days.append(int(time.time()) // 86400)
        self.assertIn(int(self.task(2)["start"]), [(day - 1) * 86400 for day in days])
        self.assertEqual(int(self.task(2)["start"]) + 86400, int(self.task(2)["end"]))
        self.env.add_settings({"dateformat": "Y-M-D"})
        self.run_ok("1", "entry:2026-03-04")
        self.assertEqual("1772582400", self.task(1)["entry"])

        for words, message in [
                (["1", "entry:foo"], '"foo" is not a valid date'),
                (["1,2", "start:3/4/2026"], '"3/4/2026" is not a valid date'),
                (["1", "uuid:x"], '"uuid" is not an attribute you may modify directly.'),
        ]:
            self.assert_refused(words, message)


class IncludeTest(FaultsTestCase):
    def test_an_include_that_is_no_regular_file_is_refused(self):
        self.run_ok("add", "one")
        before = self.files()
        os.mkdir(self.env.path("rc.d"))
        os.mkfifo(self.env.path("fifo"))
        for target in (self.env.path("rc.d"), "/dev/zero", self.env.path("fifo")):
            self.env.write_rc(["include " + target])
            result = self.env.run("add", "two", timeout=20)
            self.assertEqual(2, result.status, target)
            self.assertIn("Could not read include file '%s'." % target, result.stdout)
            self.assertEqual(before, self.files(), target)


class NumbersTooLargeTest(FaultsTestCase):
    def test_numbers_that_do_not_fit_are_refused_as_typed(self):
        self.run_ok("add", "one")
        self.run_ok("add", "two")
        limit = "The 'limit' attribute must be an integer, or the value 'page'."
        for words, message in [
                (["ls", "limit:99999999999999999999"], limit),
                (["ls", "limit:2147483648"], limit),
                (["2", "depends:99999999999"],
                 "Could not create a dependency on task 99999999999 - not found."),
                (["2", "depends:4294967297"],
                 "Could not create a dependency on task 4294967297 - not found."),
                (["2", "depends:-99999999999"], "Could not find a UUID for id 99999999999."),
                (["add", "depends:1,99999999999", "three"],
                 "Could not create a dependency on task 99999999999 - not found."),
        ]:
            result = self.assert_refused(words, message)
            self.assertNotIn("shown", result.stdout)
        self.assertIn("2 tasks", self.run_ok("ls", "limit:2147483647").stdout)


class RecurrencePeriodTest(FaultsTestCase):
    def test_periods_that_would_not_recur_are_refused(self):
        self.run_ok("add", "due:tomorrow", "Pay", "rent")
        self.run_ok("add", "due:tomorrow", "recur:weekly", "Water", "plants")
        for words, period in [
                (["add", "recur:-5days", "due:tomorrow", "x"], "-5days"),
                (["add", "recur:-1w", "due:tomorrow", "x"], "-1w"),
                (["1", "recur:-3m"], "-3m"),
                (["2", "recur:-2d"], "-2d"),
                (["append", "2", "recur:-1d", "more"], "-1d"),
                (["add", "recur:200000m", "due:tomorrow", "x"], "200000m"),
        ]:
            result = self.assert_refused(words, "The recurrence period '%s' " % period)
            self.assertNotIn("is now a recurring task", result.stdout)
        for words, period in ((["add", "recur:0d", "due:tomorrow", "x"], "0d"),
                              (["1", "recur:0m"], "0m")):
            self.assert_refused(words, "'%s'" % period)


class ShadowFileTest(FaultsTestCase):
    def test_a_shadow_file_naming_a_data_file_stores_nothing(self):
        self.run_ok("add", "keep", "me")
        self.run_ok("annotate", "1", "note")
        for name, what in (("pending.data", "pending tasks"), ("undo.data", "undo log"),
                           ("completed.data", "completed tasks")):
            shadow = os.path.join(self.env.data, name)
            for words in (["add", "again"], ["done", "1"], ["annotate", "1", "more"],
                          ["denotate", "1", "note"], ["duplicate", "1"], ["start", "1"]):
                words = ["rc.shadow.file:" + shadow, "rc.shadow.command:ls"] + words
                result = self.assert_refused(
                    words, "Configuration variable 'shadow.file' is set to overwrite your %s."
                    % what)
                self.assertEqual(2, result.status, words)

    def test_a_new_shadow_file_is_the_users_alone(self):
        shadow = self.env.path("shadow.txt")
        self.env.add_settings({"shadow.file": shadow, "shadow.command": "ls"})
        old = os.umask(0)
        try:
            self.run_ok("add", "secret", "plans")
        finally:
            os.umask(old)
        self.assertIn("secret plans", self.env.read_file(shadow))
        self.assertEqual(0o600, os.stat(shadow).st_mode & 0o777)

        # A file the user made wider stays as the user made it.
        os.chmod(shadow, 0o640)
        self.run_ok("add", "more")
        self.assertEqual(0o640, os.stat(shadow).st_mode & 0o777)
        self.assertIn("more", self.env.read_file(shadow))


class KeptAsTheyAreTest(FaultsTestCase):
    """Behaviour that looks odd but that users and scripts rely on."""

    def test_answers_statuses_and_notes_that_stay(self):
        for n in range(3):
            self.run_ok("add", "task", str(n))
        # A lower-case "y" is no answer of the four-way question: it asks again.
        r = self.run_ok("rc.confirmation:yes", "1-3", "pri:H", stdin="y\nYes\nn\nn\n")
        self.assertEqual(1, r.stdout.count('Task 1 "task 0"'))
        self.assertEqual(4, r.stdout.count("Proceed with change? (Yes/no/All/quit)"))
        self.assertIn("Modified 1 task.", r.stdout)
        self.assertEqual("H", self.task(1)["priority"])

        before = self.files()
        for command in ("delete", "start", "stop"):
            r = self.run_ok(command)
            self.assertEqual(["Using alternate .plovikrc file " + self.env.rc],
                             r.stdout.split("\n")[:-1], command)
        self.assertEqual(before, self.files())

        self.run_ok("2", "depends:1")
        r = self.run_ok("start", "2")
        self.assertIn("# dependencyNag 2 %s\n" % self.task(2)["uuid"], r.stdout)
        r = self.env.run("done", "3")
        self.assertEqual(1, r.status)

        self.run_ok("add", "due:tomorrow", "Pay")
        self.assertEqual(0, int(self.task(4)["due"]) % 86400)  # TZ is UTC


if __name__ == "__main__":
    unittest.main()
