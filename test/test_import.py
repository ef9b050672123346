"""The import command through the real plovik: a todo.txt file written by
the real todo.txt tool, the question asked only in a real terminal (a tmux
pane), the report of failed lines, refusals that leave every data file as
it was, and round trips of the YAML and CSV exports into a fresh data
directory."""
import calendar
import os
import re
import shlex
import shutil
import subprocess
import time
import unittest

from plovik_env import PlovikEnv, PlovikTestCase

TODO_TXT = shutil.which("todo-txt")
TMUX = shutil.which("tmux")


def data_files(env):
    return {name: env.data_file(name) for name in ("pending.data", "completed.data", "undo.data")}


class ImportTestCase(PlovikTestCase):
    SETTINGS = {"confirmation": "no", "echo.command": "no"}

    def import_text(self, text, name="in.txt"):
        # Named from the scratch root, where plovik runs.
        self.env.write_file(self.env.path(name), text)
        return self.env.run("import", name)

    def assert_refused(self, text, message):
        """The import fails with `message` and changes no byte of any data
        file; later commands still read the data."""
        before = data_files(self.env)
        result = self.import_text(text)
        self.assertEqual(2, result.status, result.stdout + result.stderr)
        self.assertIn(message, result.stdout + result.stderr)
        self.assertEqual(before, data_files(self.env))
        self.run_ok("ls")


@unittest.skipUnless(TODO_TXT, "the todo.txt tool is not installed")
class TodoTxtTest(ImportTestCase):
    def todo(self, *words):
        config = self.env.path("todo.cfg")
        if not os.path.exists(config):
            self.env.write_file(config, "".join(
                'export %s="%s"\n' % pair for pair in (
                    ("TODO_DIR", self.env.root),
                    ("TODO_FILE", self.env.path("todo.txt")),
                    ("DONE_FILE", self.env.path("done.txt")),
                    ("REPORT_FILE", self.env.path("report.txt")))))
        subprocess.run([TODO_TXT, "-d", config] + list(words), check=True,
                       capture_output=True, text=True, env={"PATH": os.environ["PATH"],
                                                            "HOME": self.env.root, "TZ": "UTC"})

    def test_a_list_written_by_the_tool(self):
        self.todo("add", "(A) Call mom +family @phone")
        self.todo("add", "(B) Pay rent +home @desk")
        self.todo("add", "(D) Water the plants")
        # -a keeps the done task in todo.txt, marked with its completion date.
        self.todo("-a", "do", "2")
        text = self.env.read_file(self.env.path("todo.txt"))
        self.assertRegex(text, r"(?m)^x \d{4}-\d\d-\d\d ")

        result = self.run_ok("import", "todo.txt")
        self.assertEqual("Imported 3 tasks successfully, with 0 errors.\n", result.stdout)
        tasks = {task["description"]: task for task in self.env.stored_tasks()}
        self.assertEqual({"Call mom", "Pay rent", "Water the plants"}, set(tasks))

        mom = tasks["Call mom"]
        self.assertEqual(("family", "phone", "H", "pending"),
                         (mom["project"], mom["tags"], mom["priority"], mom["status"]))
        self.assertEqual("L", tasks["Water the plants"]["priority"])

        rent = tasks["Pay rent"]
        self.assertEqual("completed", rent["status"])
        self.assertEqual(("home", "desk"), (rent["project"], rent["tags"]))
        done = re.search(r"(?m)^x (\d{4})-(\d\d)-(\d\d) ", text).groups()
        midnight = calendar.timegm(tuple(int(part) for part in done) + (0, 0, 0))
        self.assertEqual(str(midnight), rent["end"])

        # The imported tasks read as any others.
        listed = self.run_ok("ls").stdout
        self.assertIn("Call mom", listed)
        self.assertNotIn("Pay rent", listed)


class ReportAndRefusalTest(ImportTestCase):
    def test_failed_lines_are_listed_and_the_rest_stored(self):
        self.run_ok("add", "First")
        result = self.import_text("Buy milk   # from the shop\n"
                                  "# a comment line\n"
                                  "Pay rent due:notadate # monthly\n"
                                  "Call Bob\n")
        self.assertEqual(0, result.status)
        self.assertEqual("Imported 2 tasks successfully, with 1 errors.\n"
                         "\nCould not import:\n\nPay rent due:notadate", result.stdout)
        self.assertEqual(["First", "Buy milk", "Call Bob"],
                         [task["description"] for task in self.env.stored_tasks()])

    def test_a_file_named_by_its_absolute_path(self):
        # Its slashes are a path, never a substitution.
        path = self.env.path("sub", "dir", "tasks.txt")
        os.makedirs(os.path.dirname(path))
        self.env.write_file(path, "Buy milk at the shop\n")
        result = self.env.run("import", path)
        self.assertEqual(0, result.status, result.stdout)
        self.assertIn("Imported 1 tasks successfully, with 0 errors.", result.stdout)

    def test_the_shadow_file_shows_the_imported_tasks(self):
        shadow = self.env.path("shadow.txt")
        self.env.add_settings({"shadow.file": shadow, "shadow.command": "ls"})
        self.assertEqual(0, self.import_text("Buy milk today\n").status)
        self.assertIn("Buy milk today", self.env.read_file(shadow))

    def test_command_lines_are_added_one_by_one(self):
        self.run_ok("add", "First")
        result = self.import_text("Pay rent pro:home +bills\n"
                                  "Weekly recur:weekly\n"
                                  "Watch it depends:1\n")
        self.assertEqual("Imported 2 tasks successfully, with 1 errors.\n"
                         "\nCould not import:\n\nWeekly recur:weekly", result.stdout)
        tasks = self.env.stored_tasks()
        self.assertEqual(("home", "bills"), (tasks[1]["project"], tasks[1]["tags"]))
        self.assertEqual(tasks[0]["uuid"], tasks[2]["depends"])

    def test_refusals_store_nothing(self):
        self.run_ok("add", "First")
        self.run_ok("add", "Second", "pri:H")
        yaml = self.run_ok("export.yaml").stdout
        for text, message in (
                ("", "Plovik cannot determine which type of file this is, and cannot proceed."),
                ("  \n\n", "Plovik cannot determine which type of file this is, and cannot "
                           "proceed."),
                # The tasks are there already.
                (yaml, "is not unique."),
                ("%YAML 1.1\n---\n  task:\n    description: odd\n    x]y: 1\n...\n",
                 "Cannot import the attribute 'x]y', which a task cannot hold."),
                ("%YAML 1.1\n---\n  task:\n    description: bad default\n...\n",
                 "is not a valid priority")):
            with self.subTest(message=message):
                if "default" in text:
                    self.env.add_settings({"default.priority": "X"})
                self.assert_refused(text, message)
        missing = self.env.run("import", "no-such-file")
        self.assertEqual(2, missing.status)
        self.assertIn("cannot determine which type of file", missing.stdout + missing.stderr)
        no_name = self.env.run("import")
        self.assertIn("You must specify a file to import.", no_name.stdout + no_name.stderr)

    def test_all_lines_failing_changes_no_file(self):
        self.import_text("a,b\n1,2\n")
        export = self.run_ok("export.csv").stdout
        before = data_files(self.env)
        result = self.import_text(export)
        self.assertEqual(0, result.status)
        self.assertIn("Imported 0 tasks successfully, with 1 errors.", result.stdout)
        self.assertEqual(before, data_files(self.env))


class RoundTripTest(ImportTestCase):
    def make_tasks(self):
        for words in (["project:home", "pri:H", "+shop", "+food", "due:11/20/2030",
                       "Buy", "milk,", "bread,", "eggs"],
                      ["don't", "forget", "the", "keys"],
                      ["pri:L", "wait:12/01/2030", "Call", "Anna"],
                      ["Old", "chore"],
                      ["recur:weekly", "due:11/01/2030", "Water", "plants"]):
            self.run_ok("add", *words)
        self.run_ok("annotate", "1", "ask", "about", "dinner")
        self.run_ok("start", "2")
        self.assertEqual(1, self.env.run("done", "4").status)

    def round_trip(self, command):
        self.make_tasks()
        first = self.run_ok(command).stdout
        fresh = PlovikEnv(self.SETTINGS)
        self.addCleanup(fresh.cleanup)
        fresh.write_file(fresh.path("export"), first)
        imported = fresh.run("import", "export")
        self.assertEqual(0, imported.status, imported.stdout + imported.stderr)
        second = fresh.run(command)
        self.assertEqual(0, second.status)
        self.assertEqual(first, second.stdout)
        return imported.stdout

    def test_yaml_export_reads_back_byte_for_byte(self):
        self.assertTrue(self.round_trip("export.yaml").endswith(
            "\nImported 6 tasks successfully.\n"))

    def test_csv_export_reads_back_byte_for_byte(self):
        # The template is no part of the CSV export.
        self.assertTrue(self.round_trip("export.csv").endswith(
            "\nImported 5 tasks successfully, with 0 errors.\n"))


@unittest.skipUnless(TMUX, "tmux is not installed")
class QuestionTest(ImportTestCase):
    def pane_run(self, words, answer):
        """Runs plovik in a tmux pane, answers the question, and returns
        the screen once it has exited."""
        socket = "plovik-import-%d-%d" % (os.getpid(), int(time.time() * 1000000))
        tmux = [TMUX, "-L", socket, "-f", "/dev/null"]
        command = " ".join(shlex.quote(w) for w in self.env.command(words))
        script = "cd %s && TZ=UTC %s; echo EXIT:$?; sleep 60" % (shlex.quote(self.env.root),
                                                                 command)
        subprocess.run(tmux + ["new-session", "-d", "-s", "t", "-x", "150", "-y", "20",
                               "sh", "-c", script], check=True, timeout=30)
        self.addCleanup(subprocess.run, tmux + ["kill-server"], capture_output=True)

        def screen():
            return subprocess.run(tmux + ["capture-pane", "-p", "-J", "-t", "t"],
                                  capture_output=True, text=True, timeout=30).stdout

        def wait_for(text):
            deadline = time.time() + 20
            while time.time() < deadline:
                if text in screen():
                    return
                time.sleep(0.1)
            self.fail(screen())

        wait_for("Okay to proceed? (y/n)")
        subprocess.run(tmux + ["send-keys", "-t", "t", answer, "Enter"], check=True, timeout=30)
        wait_for("EXIT:")
        return screen()

    def test_a_terminal_is_asked_first(self):
        self.run_ok("add", "First")
        path = "in.txt"
        self.env.write_file(self.env.path(path), "Buy milk today\n")
        before = data_files(self.env)
        question = "This looks like a text file with one task per line.  Okay to proceed? (y/n)"

        refused = self.pane_run(["import", path], "n")
        self.assertIn(question, refused)
        self.assertIn("Plovik will not import any data.", refused)
        self.assertIn("EXIT:2", refused)
        self.assertEqual(before, data_files(self.env))

        accepted = self.pane_run(["import", path], "y")
        self.assertIn("Imported 1 tasks successfully, with 0 errors.", accepted)
        self.assertIn("EXIT:0", accepted)
        self.assertEqual(2, len(self.env.stored_tasks()))

        # Off a terminal nothing is asked, and the kind is not shown.
        piped = self.run_ok("import", path)
        self.assertEqual("Imported 1 tasks successfully, with 0 errors.\n", piped.stdout)


if __name__ == "__main__":
    unittest.main()
