"""What a user sees of start-up and the run loop: the message groups and
their order, overrides, the rc-file question, unknown words, failures and
the exit status, the default command, and the program named "cal"."""
import os
import subprocess
import sys
import unittest

from plovik_env import PlovikEnv, PlovikTestCase

TASK = '[description:"%s" entry:"1700000000" status:"pending" uuid:"%s"]'


def task_line(n, description):
    return TASK % (description, "00000000-0000-4000-8000-%012d" % n)


class MessagesTest(PlovikTestCase):
    def test_groups_print_debug_headers_output_footnotes_in_order(self):
        result = self.run_ok("rc.debug:on", "zzz")
        lines = result.stdout.split("\n")
        rc_header = lines.index("Using alternate .plovikrc file " + self.env.rc)
        usage = lines.index("Usage: plovik")
        footnote = lines.index("Configuration override debug:on")
        self.assertEqual("Alias export -> export.yaml", lines[0])
        self.assertIn("Timer Context::dispatch", "\n".join(lines[:rc_header]))
        self.assertLess(rc_header, usage)
        self.assertLess(usage, footnote)
        self.assertEqual(["Configuration override debug:on", ""], lines[footnote:])

    def test_verbose_off_silences_headers_footnotes_and_failures(self):
        for words in (["rc.verbose=no", "zzz"], ["rc.verbose:no", "add", "+a,b"]):
            result = self.env.run(*words)
            self.assertNotIn("Using alternate", result.stdout)
            self.assertNotIn("Configuration override", result.stdout)
            self.assertNotIn("Tags are not permitted", result.stdout)
        self.assertEqual("", result.stdout)
        self.assertEqual(2, result.status)

    def test_overrides_and_their_footnotes(self):
        result = self.run_ok("rc.verbose", "rc.defaultwidth=140", "rc.a=b:c", "zzz")
        footnotes = result.stdout.rstrip("\n").split("\n")[-3:]
        self.assertEqual(["Problem with override: rc.verbose",
                          "Configuration override defaultwidth=140",
                          "Configuration override a=b:c"], footnotes)
        table = result.stdout.split("\n\nDocumentation")[0].split("\n")
        self.assertGreater(max(len(line) for line in table), 120)
        self.assertLessEqual(max(len(line) for line in table), 140)

    def test_override_after_the_terminator_is_a_word(self):
        result = self.run_ok("zzz", "--", "rc.defaultwidth:140")
        self.assertNotIn("Configuration override", result.stdout)


class UsageTest(PlovikTestCase):
    SETTINGS = {"report.a_rather_long_report_name.columns": "id",
                "report.described.columns": "id", "report.described.description": "Mine.",
                "defaultwidth": "200"}

    def test_custom_reports_follow_the_commands_and_widen_the_synopsis(self):
        lines = self.run_ok("zzz").stdout.split("\n")
        long_name = "plovik a_rather_long_report_name [tags] [attrs] desc..."
        column = 7 + len(long_name) + 1
        rows = [line for line in lines if line.startswith("       plovik ")]
        self.assertEqual(38 + 16, len(rows))
        self.assertEqual("       plovik add [tags] [attrs] desc...".ljust(column) +
                         "Adds a new task.", rows[0])
        self.assertEqual("       plovik help".ljust(column) + "Shows the long usage text.",
                         rows[37])
        self.assertEqual("       " + long_name + " (missing description)", rows[38])
        self.assertIn("       plovik described [tags] [attrs] desc...".ljust(column) + "Mine.",
                      rows)


class StatusTest(PlovikTestCase):
    def test_exit_status_is_the_status_of_the_run(self):
        self.env.write_data("pending.data", [task_line(1, "one")])
        cases = [
            (["zzz"], 0, "Usage: plovik"),
            (["help"], 0, "Many characters have special meaning"),
            (["add", "+a,b"], 2, "Tags are not permitted to contain commas.\n"),
            (["d"], 2, "Ambiguous command 'd' - could be either of delete, denotate, done, "
                       "duplicate\n"),
            (["list", "nomatch"], 1, "No matches."),
        ]
        for words, status, text in cases:
            result = self.env.run(*words)
            self.assertEqual(status, result.status, words)
            self.assertIn(text, result.stdout, words)
            self.assertEqual("", result.stderr, words)

    def test_thrown_failure_is_the_last_footnote(self):
        result = self.env.run("rc.x:1", "add", "+a,b")
        self.assertTrue(result.stdout.endswith(
            "Configuration override x:1\nTags are not permitted to contain commas.\n"),
            result.stdout)

    def test_ids_alone_assume_info_at_once(self):
        self.env.write_data("pending.data", [task_line(1, "one")])
        result = self.env.run("1")
        self.assertTrue(result.stdout.startswith("No command - assuming 'info'.\n"),
                        result.stdout)
        result = self.env.run("1", "--", "x")
        self.assertNotIn("assuming 'info'", result.stdout)

    def test_no_words_run_the_default_command_with_the_same_rc_file(self):
        self.env.add_settings({"default.command": "ls"})
        result = self.env.run("rc.verbose:yes")
        headers = result.stdout.split("\n")[:3]
        rc_header = "Using alternate .plovikrc file " + self.env.rc
        self.assertEqual(
            [rc_header, "[plovik ls rc:%s  rc.verbose:yes]" % self.env.rc, rc_header], headers)
        self.assertEqual(1, result.stdout.count("Configuration override verbose:yes"))

    def test_empty_default_command_is_a_failure(self):
        result = self.env.run("rc.default.command:")
        self.assertEqual(2, result.status)
        self.assertIn("You must specify a command, or a task ID to modify.", result.stdout)


class AliasTest(PlovikTestCase):
    SETTINGS = {"alias.donex": "list +x"}

    def test_alias_does_not_take_over_the_word_it_extends(self):
        self.env.write_data("pending.data", [task_line(n, "task %d" % n) for n in (1, 2, 3)])
        result = self.env.run("done", "3")
        self.assertIn("Completed 3 'task 3'.", result.stdout)
        pending = self.env.data_file("pending.data") + self.env.data_file("completed.data")
        line = [l for l in pending.split("\n") if "task 3" in l][0]
        self.assertIn('status:"completed"', line)
        for n in (1, 2):
            self.assertIn('status:"pending"', [l for l in pending.split("\n")
                                              if "task %d" % n in l][0])


class RcFileTest(unittest.TestCase):
    def setUp(self):
        self.env = PlovikEnv()
        self.addCleanup(self.env.cleanup)
        self.rc = self.env.path("new.rc")
        self.data = self.env.path("newdata")

    def run_plovik(self, stdin):
        return self.env.run("rc:" + self.rc, "rc.data.location:" + self.data, "zzz",
                            stdin=stdin, rc=False)

    def test_refusing_the_sample_rc_file_stops_and_creates_nothing(self):
        for answer in ("", "no\n"):
            result = self.run_plovik(answer)
            self.assertEqual(2, result.status)
            self.assertIn("A configuration file could not be found in " + self.env.root +
                          "\n\nWould you like a sample " + self.rc +
                          " created, so plovik can proceed?", result.stdout)
            self.assertTrue(result.stdout.endswith("Cannot proceed without rc file.\n"))
            self.assertFalse(os.path.exists(self.rc))
            self.assertFalse(os.path.exists(self.data))

    def test_accepting_writes_the_rc_file_with_the_data_location(self):
        result = self.run_plovik("yes\n")
        self.assertEqual(0, result.status, result.stdout)
        self.assertIn("Using alternate data.location " + self.data, result.stdout)
        self.assertIn("data.location=" + self.data + "\n", self.env.read_file(self.rc))
        self.assertTrue(os.path.isdir(self.data))
        self.assertEqual(0o700, os.stat(self.data).st_mode & 0o777)


class IdentifierTest(unittest.TestCase):
    def test_processes_started_together_draw_different_identifiers(self):
        envs = [PlovikEnv() for _ in range(8)]
        for env in envs:
            self.addCleanup(env.cleanup)
        processes = [subprocess.Popen(env.command(["add", "x"]), env=env.environment(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                     for env in envs]
        for process in processes:
            self.assertEqual(0, process.wait(timeout=60))
        uuids = set()
        for env in envs:
            line = env.data_lines("pending.data")[0]
            uuids.add(line.split('uuid:"')[1][:36])
        self.assertEqual(len(envs), len(uuids))


class CalendarNameTest(unittest.TestCase):
    """A program file named "cal" starts with the word "calendar"."""

    def setUp(self):
        self.env = PlovikEnv({"debug": "on"})
        self.addCleanup(self.env.cleanup)

    def link(self, *parts):
        path = self.env.path(*parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(self.env.program, path)
        return path

    def parsed_calendar(self, argv0, path_dir=None):
        env = self.env.environment({"PATH": path_dir} if path_dir else None)
        executable = os.path.join(path_dir, argv0) if path_dir else argv0
        out = subprocess.run([argv0, "rc:" + self.env.rc], executable=executable, env=env,
                             capture_output=True, text=True, timeout=60).stdout
        return "parse cmd 'calendar'" in out

    def test_program_names(self):
        bin_dir = os.path.dirname(self.link("bin", "cal"))
        self.assertTrue(self.parsed_calendar("cal", bin_dir))
        self.assertTrue(self.parsed_calendar(self.link("cal", "bin", "cal")))
        self.assertFalse(self.parsed_calendar(self.link("cal", "bin", "plovik")))
        self.assertFalse(self.parsed_calendar(self.link("bin", "xcal")))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
