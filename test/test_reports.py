"""The built-in custom reports, their count lines and limits, the refusals of
a bad report definition, and the colour rules on report rows, through the
real plovik on scratch data written line by line."""
import re
import time
import unittest

from plovik_env import PlovikTestCase

DAY = 86400
NOW = int(time.time())


def task_line(**attributes):
    """A stored task line; values are written as given, names sorted."""
    return "[" + " ".join('%s:"%s"' % (k, attributes[k]) for k in sorted(attributes)) + "]"


def uuid(n):
    return "00000000-0000-4000-8000-%012d" % n


def pending_task(n, description, **attributes):
    base = {"uuid": uuid(n), "description": description, "status": "pending",
            "entry": str(NOW - 10 * DAY)}
    base.update(attributes)
    return task_line(**base)


# The fixture: six tasks of the pending file that keep their IDs through
# garbage collection, a deleted one that it moves out, and a completed one.
FIXTURE_PENDING = [
    pending_task(1, "Alpha", project="home", priority="H", due=str(NOW + 2 * DAY)),
    pending_task(2, "Bravo", project="work", priority="L", start=str(NOW - 3600)),
    pending_task(3, "Charlie", priority="M", due=str(NOW - 3 * DAY)),
    pending_task(4, "Delta", status="waiting", wait=str(NOW + 5 * DAY)),
    pending_task(5, "Echo", parent=uuid(99), recur="weekly", due=str(NOW + 6 * DAY)),
    pending_task(6, "Foxtrot", project="home", depends=uuid(1)),
    pending_task(7, "Golf", status="deleted", end=str(NOW - DAY)),
]
FIXTURE_COMPLETED = [
    pending_task(8, "Hotel", status="completed", project="work", end=str(NOW - DAY)),
]


def dashed_line(lines):
    return next(i for i, line in enumerate(lines) if re.match(r"^-+( -+)*$", line))


def table_rows(output):
    """The rows of a rendered report: the lines between the dashed header
    line and the blank line before the count line."""
    lines = output.split("\n")
    start = dashed_line(lines) + 1
    end = lines.index("", start)
    return lines[start:end]


def labels(output):
    """The words of the header line."""
    lines = output.split("\n")
    return lines[dashed_line(lines) - 1].split()


def first_words(output):
    return [row.split()[0] for row in table_rows(output)]


def count_line(output):
    return [line for line in output.split("\n") if re.match(r"^\d+ tasks?", line)]


class ReportTestCase(PlovikTestCase):
    def write(self, pending, completed=()):
        self.env.write_data("pending.data", pending)
        self.env.write_data("completed.data", list(completed))

    def fixture(self):
        self.write(FIXTURE_PENDING, FIXTURE_COMPLETED)

    def report(self, *words, status=0):
        result = self.env.run(*words)
        self.assertEqual(status, result.status, result.stdout + result.stderr)
        return result.stdout


class BuiltInReportsTest(ReportTestCase):
    def test_each_report_selects_and_sorts(self):
        self.fixture()
        cases = [
            # report, first column of the rows in order, count line
            ("list", ["3", "1", "5", "2", "6"], "5 tasks"),
            ("long", ["3", "1", "5", "2", "6"], "5 tasks"),
            ("ls", ["1", "3", "2", "5", "6"], "5 tasks"),
            ("minimal", ["3", "5", "1", "6", "2"], "5 tasks"),
            ("newest", ["6", "5", "3", "2", "1"], "5 tasks, 10 shown"),
            ("oldest", ["1", "2", "3", "5", "6"], "5 tasks, 10 shown"),
            ("overdue", ["3"], "1 task"),
            ("active", ["2"], "1 task"),
            ("recurring", ["5"], "1 task"),
            ("waiting", ["4"], "1 task"),
            ("next", ["3", "1", "5", "2"], "4 tasks"),
            ("blocked", ["6"], "1 task"),
        ]
        for report, ids, count in cases:
            with self.subTest(report=report):
                out = self.report(report)
                self.assertEqual(ids, first_words(out), out)
                self.assertEqual([count], count_line(out), out)

    def test_dependencies_show_ids(self):
        self.fixture()
        self.assertEqual(["6", "1"], table_rows(self.report("blocked"))[0].split()[:2])
        foxtrot = [row for row in table_rows(self.report("long")) if "Foxtrot" in row]
        self.assertRegex(foxtrot[0], r" 1 +Foxtrot$")

    def test_completed_and_all(self):
        self.fixture()
        out = self.report("completed")
        rows = table_rows(out)
        self.assertEqual(1, len(rows), out)
        self.assertIn("Hotel", rows[0])
        self.assertEqual(["Complete", "Project", "Pri", "Age", "Description"], labels(out))

        out = self.report("all")
        descriptions = [row.split()[-1] for row in table_rows(out)]
        self.assertEqual(sorted(["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot",
                                 "Hotel"]), sorted(descriptions))
        self.assertEqual(["7 tasks"], count_line(out))
        # Tasks of the completed file have no ID.
        self.assertIn("-", [row.split()[0] for row in table_rows(out) if "Hotel" in row])

    def test_columns_and_labels_of_list(self):
        self.write([pending_task(1, "Pay rent", project="home", priority="H",
                                 due="1700000000", start=str(NOW - 60))])
        out = self.report("list", "rc.dateformat.report:Y-M-D")
        # The rc file's header, a blank line, the table, a blank line, the count.
        self.assertRegex(out, "^Using alternate .plovikrc file [^\n]*\n\nID Project")
        self.assertEqual(["ID", "Project", "Pri", "Due", "Active", "Age", "Description"],
                         labels(out))
        self.assertEqual([" 1 home    H   2023-11-14 *      10 days Pay rent"], table_rows(out))
        self.assertRegex(out, "\n\n1 task\n")

    def test_gc_runs_before_the_report(self):
        self.fixture()
        self.report("list")
        self.assertNotIn("Golf", self.env.data_file("pending.data"))
        self.assertIn("Golf", self.env.data_file("completed.data"))

    def test_report_stores_the_instances_of_recurring_tasks(self):
        self.write([pending_task(1, "Water", status="recurring", recur="daily",
                                 due=str(NOW - 3 * DAY - 100))])
        out = self.report("recurring")
        self.assertEqual(["2", "3", "4", "5", "6"], first_words(out))
        stored = self.env.data_lines("pending.data")
        self.assertEqual(6, len(stored))
        # The second run finds every instance in place.
        self.assertEqual(["5 tasks"], count_line(self.report("list")))
        self.assertEqual(stored, self.env.data_lines("pending.data"))

    def test_command_line_narrows_the_report(self):
        self.fixture()
        self.assertEqual(["1", "6"], first_words(self.report("list", "project:home")))
        self.assertEqual(["2"], first_words(self.report("list", "Bravo")))
        self.assertEqual(["3", "2"], first_words(self.report("list", "2,3")))
        # A waiting task is not pending, so the list does not load it.
        out = self.report("list", "4", status=2)
        self.assertIn("Task 4 not found.", out)

    def test_no_matches(self):
        self.fixture()
        result = self.env.run("list", "project:nowhere")
        self.assertEqual(1, result.status)
        self.assertIn("\nNo matches.\n", "\n" + result.stdout)
        self.assertNotIn("\n\nNo matches.", result.stdout)


class LimitsTest(ReportTestCase):
    def many(self, count):
        self.write([pending_task(n, "Task%d" % n) for n in range(1, count + 1)])

    def test_row_limits(self):
        self.many(12)
        out = self.report("newest")
        self.assertEqual(["12", "11", "10", "9", "8", "7", "6", "5", "4", "3"], first_words(out))
        self.assertEqual(["12 tasks, 10 shown"], count_line(out))

        out = self.report("next", "limit:3")
        self.assertEqual(3, len(table_rows(out)))
        self.assertEqual(["12 tasks, 3 shown"], count_line(out))

        out = self.report("newest", "limit:0")
        self.assertEqual(12, len(table_rows(out)))
        self.assertEqual(["12 tasks"], count_line(out))

        self.env.add_settings({"report.ls.limit": "2"})
        self.assertEqual(["12 tasks, 2 shown"], count_line(self.report("ls")))

    def test_page_limit_counts_the_messages(self):
        # Without a terminal the page is 25 lines: less the rc-file header and
        # the 3 lines of blank lines, 21 lines of table.
        self.many(30)
        out = self.report("next")
        self.assertEqual(19, len(table_rows(out)), out)
        self.assertEqual(["30 tasks, truncated to 20 lines"], count_line(out))

        # An override word adds a footnote, which takes a line more.
        out = self.report("newest", "limit:page", "rc.defaultwidth:90")
        self.assertEqual(18, len(table_rows(out)), out)
        self.assertEqual(["30 tasks, truncated to 19 lines"], count_line(out))

        self.env.add_settings({"blanklines": "off"})
        out = self.report("next")
        lines = out.split("\n")
        self.assertTrue(lines[1].startswith("ID"), out)
        self.assertEqual(21, len(lines) - 5, out)
        self.assertEqual(["30 tasks, truncated to 22 lines"], count_line(out))


class ReportDefinitionTest(ReportTestCase):
    def define(self, name, columns, labels="", sort="", filter=""):
        self.env.add_settings({"report.%s.columns" % name: columns,
                               "report.%s.labels" % name: labels,
                               "report.%s.sort" % name: sort,
                               "report.%s.filter" % name: filter})

    def test_empty_filter_lists_everything_without_the_default_command(self):
        self.fixture()
        self.define("every", "id,description")
        self.env.add_settings({"default.command": "ls"})
        result = self.env.run("every")
        self.assertEqual(0, result.status, result.stdout)
        descriptions = [row.split()[-1] for row in table_rows(result.stdout)]
        # The deleted task went to the completed file with garbage collection.
        self.assertEqual(["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Hotel",
                          "Golf"], descriptions)
        self.assertNotIn("[plovik", result.stdout)
        self.assertEqual(["8 tasks"], count_line(result.stdout))

        # The command line's own filter still applies.
        out = self.report("every", "project:work")
        self.assertEqual(["Bravo", "Hotel"], [row.split()[-1] for row in table_rows(out)])

    def test_refusals(self):
        self.write(FIXTURE_PENDING[:6], FIXTURE_COMPLETED)
        before = self.env.data_file("pending.data")
        cases = [
            ("id,Project,prio", "", "", "Unrecognized column name: Project, prio."),
            ("id,project", "ID", "", "There are a different number of columns than labels "
                                     "for report 'bad'."),
            ("id,project", "", "bogus+,project",
             "Sort column 'project' does not have a +/- ascending/descending indicator."),
            ("id,project", "", "id+,", "Sort column '' does not have a +/- "
                                       "ascending/descending indicator."),
            ("id,project", "", "due+,id-,priority+",
             "Sort column is not part of the report: due+, priority+."),
        ]
        for columns, labels, sort, message in cases:
            with self.subTest(message=message):
                self.env.write_rc()
                self.define("bad", columns, labels, sort)
                result = self.env.run("bad")
                self.assertEqual(2, result.status, result.stdout)
                self.assertIn("\n" + message + "\n", result.stdout)
                self.assertNotIn("ID", result.stdout.replace("'ID'", ""))
        self.assertEqual(before, self.env.data_file("pending.data"))

    def test_bad_filter_word_and_bad_row_colour(self):
        self.fixture()
        self.define("tagged", "id", filter="+a,b")
        result = self.env.run("tagged")
        self.assertEqual(2, result.status)
        self.assertIn("Tags are not permitted to contain commas.", result.stdout)

        self.write([pending_task(1, "Odd", fg="purple")])
        result = self.env.run("list", "rc._forcecolor:on")
        self.assertEqual(2, result.status)
        self.assertIn("The color 'purple' is not recognized.", result.stdout)

    def test_labels_repeats_and_report_dateformat(self):
        self.write([pending_task(1, "Pay", due="1700000000", project="p")])
        self.define("mine", "id,due,project,id", "N,,Where,M", "id+")
        self.env.add_settings({"report.mine.dateformat": "D.M.Y"})
        out = self.report("mine")
        self.assertEqual(["M", "Due", "Where", "M"], labels(out))
        self.assertEqual(["1", "14.11.2023", "p", "1"], table_rows(out)[0].split())

    def test_unreadable_data_line(self):
        self.env.write_data("pending.data", ["this is no task line"])
        result = self.env.run("list")
        self.assertEqual(2, result.status)
        self.assertRegex(result.stdout, r"pending\.data at line 1")


ESC = "\033["


class ColourRulesTest(ReportTestCase):
    def coloured(self, *words):
        return self.report("list", "rc._forcecolor:on", "rc.color.alternate:", *words)

    def row_of(self, out, description):
        return next(line for line in out.split("\n") if description in line)

    def test_rules_colour_rows(self):
        self.fixture()
        out = self.coloured()
        # Overdue (color9), due soon (color1), active ("rgb555 on rgb410").
        self.assertIn(ESC + "38;5;9m", self.row_of(out, "Charlie"))
        self.assertIn(ESC + "38;5;1m", self.row_of(out, "Alpha"))
        self.assertIn(ESC + "48;5;", self.row_of(out, "Bravo"))
        # Headers are underlined instead of dashed.
        self.assertIn(ESC + "4mID", out)
        self.assertNotIn("\n-- ", out)

    def test_own_colours_nocolor_and_precedence(self):
        self.write([
            pending_task(1, "Own", fg="red"),
            pending_task(2, "Quiet", fg="red", tags="nocolor", priority="H"),
            pending_task(3, "Keyed", priority="H"),
        ])
        self.env.add_settings({"color.keyword.Key": "blue",
                               "color.pri.H": "green",
                               "rule.precedence.color": "keyword,pri"})
        out = self.coloured()
        self.assertIn(ESC + "31m", self.row_of(out, "Own"))
        self.assertNotIn(ESC, self.row_of(out, "Quiet"))
        keyed = self.row_of(out, "Keyed")
        self.assertIn(ESC + "34m", keyed)
        self.assertNotIn(ESC + "32m", keyed)

    def test_plain_without_colour(self):
        self.fixture()
        out = self.report("list", "rc.color:on")
        self.assertNotIn(ESC, out)
        self.assertIn("\n-- ", out)
        self.env.add_settings({"fontunderline": "no"})
        out = self.coloured()
        self.assertIn("\n-- ", out)
        self.assertNotIn(ESC + "4m", out)


if __name__ == "__main__":
    unittest.main()
