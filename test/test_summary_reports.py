"""The timesheet, stats, summary and history reports through the real
plovik: the aliases, the grammar's lone number as the timesheet's week
count, the command-line filter, the data files that stats measures, colour
forced on, narrow terminals, and settings that fail a report before it
stores anything."""
import os
import re
import time
import unittest

from plovik_env import PlovikTestCase

DAY = 86400
NOW = int(time.time())
T1 = NOW - 400 * DAY
T2 = NOW - 200 * DAY

REPORTS = ["timesheet", "stats", "summary", "history.monthly", "history.annual",
           "ghistory.monthly", "ghistory.annual"]


def task_line(**attributes):
    return "[" + " ".join('%s:"%s"' % (k, attributes[k]) for k in sorted(attributes)) + "]"


def task(n, description, **attributes):
    base = {"uuid": "00000000-0000-4000-8000-%012d" % n, "description": description,
            "status": "pending", "entry": str(NOW - DAY)}
    base.update({k: str(v) for k, v in attributes.items()})
    return task_line(**base)


def month_and_year(epoch):
    return time.strftime("%B", time.gmtime(epoch)), time.gmtime(epoch).tm_year


# Three months with activity, worked out by hand:
#   the month of T1:   added 2                         net  2
#   the month of T2:   added 1, completed 1, deleted 1 net -1
#   this month:        added 1                         net  1
PENDING = [
    task(1, "Alpha", entry=T1),
    task(4, "Delta", project="Home", entry=NOW - 3600, start=NOW - 1800),
]
COMPLETED = [
    task(2, "Bravo", status="completed", entry=T1, end=T2, project="Home"),
    task(3, "Charlie", status="deleted", entry=T2, end=T2 + 60),
]


class SummaryReportsTest(PlovikTestCase):
    def fixture(self):
        self.env.write_data("pending.data", PENDING)
        self.env.write_data("completed.data", COMPLETED)

    def report(self, *words, status=0):
        result = self.env.run(*words)
        self.assertEqual(status, result.status, result.stdout)
        # Past the rc: file's notice.
        return result.stdout.split("\n", 1)[1]

    def test_monthly_history_and_its_aliases(self):
        self.fixture()
        out = self.report("history.monthly")
        rows = [line.split() for line in out.split("\n") if re.search(r"\d+\s*$", line)]
        expected = []
        last_year = None
        for epoch, counts in ((T1, ["2", "0", "0", "2"]), (T2, ["1", "1", "1", "-1"]),
                              (NOW, ["1", "0", "0", "1"])):
            month, year = month_and_year(epoch)
            expected.append(([str(year)] if year != last_year else []) + [month] + counts)
            last_year = year
        # 4 / 3, 1 / 3, 1 / 3 and 1 / 3 in whole numbers.
        expected.append(["Average", "1", "0", "0", "0"])
        self.assertEqual(expected, rows)
        self.assertEqual(out, self.report("history"))
        self.assertEqual(self.report("ghistory.monthly"), self.report("ghistory"))

    def test_lone_number_counts_weeks_and_attributes_filter(self):
        self.fixture()
        titles = lambda out: re.findall(r"^\d+/\d+/\d{4} - \d+/\d+/\d{4}$", out, re.M)
        self.assertEqual(1, len(titles(self.report("timesheet"))))
        out = self.report("timesheet", "3", "project:Home")
        self.assertEqual(3, len(titles(out)))
        self.assertIn("Delta", out)
        self.assertEqual(1, len(titles(self.report("timesheet", "1-3"))))
        self.assertNotIn("Delta", self.report("timesheet", "3", "project:Work"))

    def test_filter_narrows_stats_summary_and_histories(self):
        self.fixture()
        self.assertRegex(self.report("stats", "project:Home"), r"\nTotal +2\n")
        summary = self.report("summary")
        self.assertRegex(summary, r"\n\(none\) +1 .* 0%\n")
        self.assertRegex(summary, r"\nHome +1 .* 50% =+\n")
        self.assertIn("\n2 projects\n", summary)
        annual = self.report("history.annual", "project:Home")
        # Bravo and Delta, added in their years.
        self.assertEqual(2, sum(int(n) for n in re.findall(r"^\d{4} +(\d+)", annual, re.M)))

    def test_stats_measures_the_data_files(self):
        self.env.add_settings({"verbose": "off"})
        self.env.run("add", "one")
        self.env.run("add", "two")
        self.env.run("done", "1")
        size = sum(os.path.getsize(os.path.join(self.env.data, name))
                   for name in ("pending.data", "completed.data", "undo.data"))
        text = "%d B" % size if size < 995 else "%.1f KiB" % (size / 1000.0)
        out = self.env.run("stats").stdout
        self.assertRegex(out, r"\nData size +%s\n" % re.escape(text))
        self.assertRegex(out, r"\nUndo transactions +3\n")
        self.assertRegex(out, r"\nPending +1\nWaiting +0\nRecurring +0\nCompleted +1\n")

    def test_forced_colour(self):
        self.fixture()
        out = self.report("history.monthly", "rc._forcecolor:on")
        self.assertIn("\x1b[31m  2\x1b[0m", out)
        self.assertIn("\x1b[32m -1\x1b[0m", out)
        self.assertIn("\x1b[1mAverage", out)
        legend = self.report("ghistory", "rc._forcecolor:on").split("Legend: ")[1]
        self.assertIn("\x1b[", legend)
        self.assertNotIn("+", legend)

    def test_narrow_terminals_end_promptly(self):
        self.fixture()
        for width in ("0", "1", "-5", "20"):
            for color in ("off", "on"):
                for report in REPORTS:
                    with self.subTest(width=width, color=color, report=report):
                        result = self.env.run(report, "rc.defaultwidth:" + width,
                                              "rc._forcecolor:" + color, timeout=10)
                        self.assertEqual(0, result.status, result.stdout)
                        self.assertLess(len(result.stdout), 20000)

    def test_bad_settings_fail_before_anything_is_stored(self):
        # A recurring task whose instances any report run would store.
        template = task(9, "Water", status="recurring", recur="daily", due=NOW - 3 * DAY)
        cases = [
            ("summary", "rc.color.summary.bar:nonsense", "The color 'nonsense' is not recognized."),
            ("ghistory", "rc.color.history.add:nonsense", "The color 'nonsense' is not recognized."),
            ("stats", "rc.color.alternate:nonsense", "The color 'nonsense' is not recognized."),
            ("timesheet", "rc.weekstart:Tuesday",
             "The 'weekstart' configuration variable may only contain 'Sunday' or 'Monday'."),
        ]
        for report, setting, message in cases:
            with self.subTest(report=report):
                self.env.write_data("pending.data", [template])
                result = self.env.run(report, setting, "rc._forcecolor:on")
                self.assertEqual(2, result.status, result.stdout)
                self.assertIn(message, result.stdout)
                self.assertEqual([template], self.env.data_lines("pending.data"))
                self.report(report)
                self.assertGreater(len(self.env.data_lines("pending.data")), 1)


if __name__ == "__main__":
    unittest.main()
