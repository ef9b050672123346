"""The calendar through the real plovik: the program name cal, its words and
their failures, colours, the details report and the holiday list, and
widths too narrow for a month.  Dates are computed from the clock."""
import os
import re
import time
import unittest

from plovik_env import PlovikTestCase

DAY = 86400
NOW = int(time.time())
MONTHS = ["January", "February", "March", "April", "May", "June", "July",
          "August", "September", "October", "November", "December"]


def uuid(n):
    return "00000000-0000-4000-8000-%012d" % n


def pending(n, description, **attributes):
    fields = {"uuid": uuid(n), "description": description,
              "status": "pending", "entry": str(NOW - 10 * DAY)}
    fields.update(attributes)
    return "[" + " ".join('%s:"%s"' % (k, fields[k])
                          for k in sorted(fields)) + "]"


def labels(output):
    return re.findall(r"[A-Z][a-z]+ \d{4}", output)


def month_label(t):
    local = time.localtime(t)
    return "%s %d" % (MONTHS[local.tm_mon - 1], local.tm_year)


class CalendarTest(PlovikTestCase):
    SETTINGS = {"verbose": "no"}

    def test_program_named_cal_shows_the_calendar(self):
        link = self.env.path("bin", "cal")
        os.mkdir(self.env.path("bin"))
        os.symlink(self.env.program, link)
        expected = self.run_ok("calendar").stdout
        self.assertEqual(month_label(NOW), labels(expected)[0])

        self.env.program = link
        self.assertEqual(expected, self.run_ok().stdout)
        self.assertEqual(expected, self.run_ok("calendar").stdout)

        self.env.program = "cal"
        path = {"PATH": self.env.path("bin") + ":" + os.environ["PATH"]}
        self.assertEqual(expected, self.run_ok(env=path).stdout)

    def test_bad_words_fail_and_leave_the_data(self):
        self.env.write_data("pending.data", [pending(1, "kept")])
        before = self.env.data_file("pending.data")
        for word, message in (("13", "Argument '13' is not a valid month."),
                              ("ju", "Could not recognize argument 'ju'."),
                              ("+home", "Could not recognize argument '+home'.")):
            result = self.env.run("calendar", word, "rc.verbose=on")
            self.assertEqual(2, result.status, word)
            self.assertIn(message, result.stdout)
        self.assertEqual(before, self.env.data_file("pending.data"))

    def test_colours_mark_today_and_the_legend(self):
        result = self.run_ok("calendar", "rc._forcecolor=on")
        today = "\033[38;5;15m\033[48;5;25m%2d" % time.localtime(NOW).tm_mday
        self.assertIn(today, result.stdout)
        self.assertIn("Legend: \033[38;5;15m\033[48;5;25mtoday\033[0m, ",
                      result.stdout)
        plain = self.run_ok("calendar").stdout
        self.assertNotIn("\033", plain)
        self.assertNotIn("Legend", plain)

    def test_details_and_holidays_cover_the_months_shown(self):
        self.env.write_data("pending.data", [
            pending(1, "Soon", due=str(NOW + DAY)),
            pending(2, "Next year", due=str(NOW + 400 * DAY)),
        ])
        tomorrow = time.localtime(NOW + DAY)
        self.env.add_settings({
            "calendar.details": "full",
            "calendar.holidays": "full",
            "dateformat": "d b Y",
            "dateformat.report": "Y-M-D",
            "holiday.soon.name": "Tomorrow's feast",
            "holiday.soon.date": time.strftime("%Y%m%d", tomorrow),
            "holiday.far.name": "Far away",
            "holiday.far.date": time.strftime(
                "%Y%m%d", time.localtime(NOW + 400 * DAY)),
            "holiday.name": "no holiday",
            "holiday..name": "no holiday either",
            "holiday.odd.name": "Unreadable",
            "holiday.odd.date": "someday",
        })
        result = self.run_ok("calendar")
        self.assertIn(" Soon\n", result.stdout)
        self.assertNotIn("Next year", result.stdout)
        self.assertIn("\n1 task\n", result.stdout)
        self.assertIn(time.strftime("\n%Y-%m-%d Tomorrow's feast\n", tomorrow),
                      result.stdout)
        self.assertNotIn("Far away", result.stdout)
        self.assertNotIn("no holiday", result.stdout)
        self.assertNotIn("Unreadable", result.stdout)

    def test_narrow_widths_end_with_one_month_per_line(self):
        self.env.write_data("pending.data", [pending(1, "Soon", due=str(NOW + DAY))])
        for width in ("0", "1", "-5", "20"):
            result = self.env.run("calendar", "y", "rc.defaultwidth=" + width,
                                  "rc.calendar.details=full",
                                  "rc.calendar.holidays=full", timeout=20)
            self.assertEqual(0, result.status, width)
            self.assertEqual(12, len(labels(result.stdout)), width)
            self.assertLess(len(result.stdout), 6000, width)


if __name__ == "__main__":
    unittest.main()
