"""The three exports through the real plovik, read back by real parsers:
Python's csv module, PyYAML (with a loader that keeps the repeated "task"
keys) and the icalendar package.  The tasks are made by the commands a user
types; each export is checked against the data files it leaves behind, and
its fixed lines against their exact text."""
import csv
import datetime
import io
import re
import unittest

import icalendar
import yaml

from plovik_env import PlovikTestCase

CSV_HEADER = ("'uuid','status','tags','entry','start','due','recur','end','project',"
              "'priority','fg','bg','description'")
ICAL_OPENING = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//ZQM//plovik 1.9.3//EN"]


class PairsLoader(yaml.SafeLoader):
    """Reads every mapping as a list of (key, value) pairs, so that the
    repeated "task" and "annotation" keys all survive."""


PairsLoader.add_constructor(
    yaml.resolver.BaseResolver.DEFAULT_MAPPING_TAG,
    lambda loader, node: [(loader.construct_object(k, deep=True),
                           loader.construct_object(v, deep=True)) for k, v in node.value])


def stored_tasks(env):
    """Every stored task as a dict of its attributes, pending file first."""
    tasks = []
    for name in ("pending.data", "completed.data"):
        for line in env.data_lines(name):
            tasks.append(dict(re.findall(r'(\w+):"([^"]*)"', line)))
    return tasks


def utc(epoch):
    return datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)


class ExportTestCase(PlovikTestCase):
    SETTINGS = {"confirmation": "no", "echo.command": "no"}

    def make_tasks(self):
        """A working set of every kind: tags, project, priority and due;
        an apostrophe and a comma; an annotated started task; a completed
        and a deleted one; a recurring template."""
        for words in (["project:home", "pri:H", "+shop", "+food", "due:11/20/2030",
                       "Buy", "milk,", "bread"],
                      ["don't", "forget", "the", "keys"],
                      ["pri:L", "Call", "Anna"],
                      ["Old", "chore"],
                      ["Dropped", "plan"],
                      ["recur:daily", "due:yesterday", "Water", "plants"]):
            self.run_ok("add", *words)
        self.run_ok("annotate", "3", "ask", "about", "dinner")
        self.run_ok("start", "3")
        # done answers 1 whenever it has processed a task.
        self.assertEqual(1, self.env.run("done", "4").status)
        self.run_ok("delete", "5")

    def export(self, command):
        """The exported text: what the run printed, which must hold no
        header line above the file."""
        return self.run_ok(command).stdout


class CSVTest(ExportTestCase):
    def test_csv_module_reads_every_task_but_templates(self):
        self.make_tasks()
        text = self.export("export.csv")
        self.assertNotIn("\r", text)
        self.assertTrue(text.startswith(CSV_HEADER + "\n"), text)

        rows = list(csv.reader(io.StringIO(text), quotechar="'"))
        header, rows = rows[0], rows[1:]
        self.assertEqual(["uuid", "status", "tags", "entry", "start", "due", "recur", "end",
                          "project", "priority", "fg", "bg", "description"], header)
        # The export's recurrence pass stored the template's instances.
        stored = {t["uuid"]: t for t in stored_tasks(self.env)}
        exported = [t for t in stored.values() if t["status"] != "recurring"]
        self.assertEqual(8, len(exported))
        self.assertEqual(sorted(t["uuid"] for t in exported), sorted(r[0] for r in rows))

        for row in rows:
            self.assertEqual(13, len(row), row)
            task = dict(zip(header, row))
            want = stored[task["uuid"]]
            for name in ("status", "entry", "start", "due", "recur", "end", "project",
                         "priority", "fg", "bg"):
                self.assertEqual(want.get(name, ""), task[name], name)
            self.assertEqual(want.get("tags", "").replace(",", " "), task["tags"])
            self.assertEqual(want["description"].replace("'", '"'), task["description"])

        by_description = {dict(zip(header, r))["description"]: dict(zip(header, r))
                          for r in rows}
        self.assertEqual("shop food", by_description["Buy milk, bread"]["tags"])
        self.assertIn('don"t forget the keys', by_description)
        self.assertEqual("completed", by_description["Old chore"]["status"])
        self.assertEqual("deleted", by_description["Dropped plan"]["status"])

    def test_filter_and_empty_database(self):
        self.assertEqual(CSV_HEADER + "\n", self.export("export.csv"))
        self.make_tasks()
        text = self.run_ok("export.csv", "project:home").stdout
        self.assertEqual(2, len(text.splitlines()), text)
        self.assertIn(",'home','H',,,'Buy milk, bread'\n", text)


class YAMLTest(ExportTestCase):
    def test_pyyaml_reads_every_task_with_its_annotations(self):
        self.make_tasks()
        text = self.export("export")  # the alias of export.yaml
        self.assertTrue(text.startswith("%YAML 1.1\n---\n"), text)
        self.assertTrue(text.endswith("\n...\n"), text)

        document = yaml.load(text, Loader=PairsLoader)
        self.assertTrue(all(key == "task" for key, _ in document))
        blocks = [value for _, value in document]
        stored = stored_tasks(self.env)
        # Templates are exported too, in load order.
        self.assertEqual([t["uuid"] for t in stored], [dict(b)["uuid"] for b in blocks])

        for block, want in zip(blocks, stored):
            attributes = [(k, str(v)) for k, v in block if k != "annotation"]
            self.assertEqual(sorted(attributes), attributes)
            self.assertEqual({k: v for k, v in want.items() if not k.startswith("annotation_")},
                             dict(attributes))
            notes = [dict(v) for k, v in block if k == "annotation"]
            self.assertEqual(sorted((k[len("annotation_"):], v) for k, v in want.items()
                                    if k.startswith("annotation_")),
                             [(str(n["entry"]), n["description"]) for n in notes])

        called = [dict(b) for b in blocks if dict(b)["description"] == "Call Anna"][0]
        self.assertEqual("ask about dinner",
                         dict([v for k, v in blocks[2] if k == "annotation"][0])["description"])
        self.assertIn("start", called)
        template = [dict(b) for b in blocks if dict(b)["status"] == "recurring"][0]
        # Instances for yesterday, today and tomorrow, stored by this run.
        self.assertEqual("---", template["mask"])
        self.assertEqual("daily", template["recur"])

    def test_empty_database(self):
        self.assertEqual("%YAML 1.1\n---\n...\n", self.export("export.yaml"))


class ICalendarTest(ExportTestCase):
    def test_icalendar_reads_every_task_but_templates(self):
        self.make_tasks()
        text = self.export("export.vcalendar")  # the alias of export.ical
        self.assertNotIn("\r", text)
        lines = text.split("\n")
        self.assertEqual(ICAL_OPENING, lines[:3])
        self.assertEqual(["END:VCALENDAR", ""], lines[-2:])

        calendar = icalendar.Calendar.from_ical(text)
        todos = calendar.walk("VTODO")
        stored = {t["uuid"]: t for t in stored_tasks(self.env)}
        exported = [u for u, t in stored.items() if t["status"] != "recurring"]
        self.assertEqual(sorted(exported), sorted(str(t["UID"]) for t in todos))

        statuses = {"completed": "COMPLETED", "deleted": "CANCELLED"}
        for todo in todos:
            want = stored[str(todo["UID"])]
            self.assertEqual(want["description"], str(todo["SUMMARY"]))
            self.assertEqual(utc(want["entry"]), todo.decoded("DTSTAMP"))
            self.assertEqual("PRIVATE", str(todo["CLASS"]))
            status = statuses.get(want["status"],
                                  "IN-PROCESS" if "start" in want else "NEEDS-ACTION")
            self.assertEqual(status, str(todo["STATUS"]))
            for name, field in (("start", "DTSTART"), ("due", "DUE")):
                if name in want:
                    self.assertEqual(utc(want[name]), todo.decoded(field))
                else:
                    self.assertNotIn(field, todo)
            if want["status"] == "completed":
                self.assertEqual(utc(want["end"]), todo.decoded("COMPLETED"))
            else:
                self.assertNotIn("COMPLETED", todo)
            priority = {"H": 1, "M": 5, "L": 9}.get(want.get("priority"))
            self.assertEqual(priority, todo.get("PRIORITY"))

        by_summary = {str(t["SUMMARY"]): t for t in todos}
        self.assertEqual(["shop", "food"],
                         [str(c) for c in by_summary["Buy milk, bread"]["CATEGORIES"].cats])
        self.assertEqual("ask about dinner", str(by_summary["Call Anna"]["COMMENT"]))
        self.assertEqual("IN-PROCESS", str(by_summary["Call Anna"]["STATUS"]))

    def test_class_setting_and_empty_database(self):
        self.assertEqual("\n".join(ICAL_OPENING + ["END:VCALENDAR", ""]),
                         self.export("export.ical"))
        self.env.add_settings({"export.ical.class": "CONFIDENTIAL"})
        self.run_ok("add", "one")
        self.run_ok("add", "two")
        todos = icalendar.Calendar.from_ical(self.export("export.ical")).walk("VTODO")
        self.assertEqual(["CONFIDENTIAL"] * 2, [str(t["CLASS"]) for t in todos])


class FrameTest(ExportTestCase):
    SETTINGS = {"verbose": "yes"}

    def test_headers_are_dropped_and_footnotes_kept(self):
        self.run_ok("add", "one")
        result = self.run_ok("export.yaml", "rc.dateformat:Y-M-D")
        self.assertNotIn("Using alternate", result.stdout)
        self.assertTrue(result.stdout.startswith("%YAML 1.1\n"), result.stdout)
        self.assertTrue(result.stdout.endswith("...\nConfiguration override dateformat:Y-M-D\n"),
                        result.stdout)

    def test_unreadable_line_fails_and_stores_nothing(self):
        self.run_ok("add", "recur:daily", "due:yesterday", "plants")
        self.env.write_data("completed.data", ["[broken"])
        before = {n: self.env.data_file(n) for n in ("pending.data", "completed.data",
                                                     "undo.data")}
        for command in ("export.csv", "export.yaml", "export.ical"):
            result = self.env.run(command)
            self.assertEqual(2, result.status, result.stdout)
            self.assertIn("completed.data at line 1", result.stdout)
            self.assertEqual(before, {n: self.env.data_file(n) for n in before})


if __name__ == "__main__":
    unittest.main()
