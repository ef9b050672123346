"""The data files under conditions a user meets outside the program: a
file-size limit set by the shell, data files that are symbolic links into
another directory, damaged lines and a cut undo log, and the order in which
a commit makes its directory entries durable (what a power cut leaves)."""
import collections
import os
import re
import signal
import subprocess
import unittest

from test_reliability import (ReliabilityTestCase, creation_log, file_size_limit, parse_tasks,
                              run_bytes, snapshot, task_line, write_fixture)


class ShellFileSizeLimitTest(ReliabilityTestCase):
    """A limit set as `ulimit -f` sets it, with SIGXFSZ left at its default
    action: a write one byte short of room fails with the message and status
    2, and nothing of the change is stored, then or after the next command."""
    PENDING = [task_line(n, status="completed" if n == 3 else "pending") for n in range(1, 121)]
    COMPLETED = [task_line(n, status="completed", end="1700000500") for n in range(1001, 1301)]

    CASES = [
        ("add", ["add", "x"]),
        ("rewrite", ["5", "pri:H"]),
        ("garbage collection through a report", ["ls"]),
        ("undo", ["undo"]),
    ]

    def fixture(self):
        write_fixture(self.env, self.PENDING, self.COMPLETED, creation_log(self.PENDING[:20]))
        return snapshot(self.env)

    def needed(self, words):
        """The size of the largest data file the command writes, from a run
        without the limit."""
        before = self.fixture()
        result = run_bytes(self.env, words, stdin=b"y\n")
        self.assertEqual(0, result.status, result.stdout)
        after = snapshot(self.env)
        return max(len(data) for name, data in after.items() if before.get(name) != data)

    def test_a_write_just_past_the_limit_fails_with_the_message(self):
        for what, words in self.CASES:
            with self.subTest(what):
                limit = self.needed(words) - 1
                before = self.fixture()
                result = run_bytes(self.env, words, stdin=b"y\n",
                                   preexec_fn=file_size_limit(limit, signal.SIG_DFL))
                self.assertNotEqual(-signal.SIGXFSZ, result.status, "%s: killed by SIGXFSZ" % what)
                self.assertEqual(2, result.status, "%s: %s" % (what, result.stdout))
                self.assertRefused(result, "Could not write '%s/" % self.env.data, before, what)
                self.assertNothingTurnsUp(before, what)


class DamagedLineTest(ReliabilityTestCase):
    """A line that no reader accepts is named as a damaged line of its file,
    unless it has the shape of the oldest line form, which is named so."""
    FORMAT1 = ("Plovik no longer supports file format 1, originally used between 27 November 2006"
               " and 31 December 2007.")

    def cases(self):
        whole = task_line(3).encode()
        return [
            ("a line cut in the middle", whole[:len(whole) // 2],
             "Damaged task line (cut short or garbled)"),
            ("a CR LF line end", whole + b"\r", "Damaged task line (ends in a carriage return)"),
            ("NUL bytes", whole[:30] + b"\0" * 40, "Damaged task line (holds a NUL byte)"),
            ("brackets only", b"[[[[", "Damaged task line (cut short or garbled)"),
            ("a line of the oldest form", b"- [home] [] call mother", self.FORMAT1),
        ]

    # The file, the good line before the empty second one, and the commands
    # that read that file.
    FILES = [("pending.data", task_line(1), (["all"], ["add", "x"])),
             ("completed.data", task_line(9, status="completed"), (["all"],))]

    def test_each_damaged_line_is_named_with_its_file_and_line(self):
        for name, good, commands in self.FILES:
            for what, line, head in self.cases():
                with self.subTest(what, file=name):
                    write_fixture(self.env, [task_line(1)], [task_line(9, status="completed")],
                                  creation_log([task_line(1)]))
                    with open(self.path_of(name), "wb") as f:
                        f.write(good.encode() + b"\n\n" + line + b"\n")
                    before = snapshot(self.env)
                    for words in commands:
                        self.assertRefused(run_bytes(self.env, words),
                                           "%s in %s at line 3" % (head, self.path_of(name)),
                                           before, "%s, %s" % (what, " ".join(words)))


class CutUndoLogTest(ReliabilityTestCase):
    """An undo log whose last transaction was cut (outside damage) takes no
    further transaction: it would end up inside the cut one."""

    def test_commands_that_would_append_refuse_and_change_nothing(self):
        log = creation_log([task_line(1), task_line(2)])
        for words in (["add", "x"], ["log", "x"], ["2", "pri:H"], ["done", "1"]):
            with self.subTest(words=words):
                write_fixture(self.env, [task_line(1), task_line(2)], [], log[:-10])
                before = snapshot(self.env)
                result = self.env.run(*words)
                self.assertEqual(2, result.status, result.stdout)
                self.assertRefused(result, "The last transaction in '%s' is cut short; nothing was "
                                   "changed." % self.path_of("undo.data"), before, " ".join(words))


CALL = re.compile(r"^(?:\d+ +)?(\w+)\((.*)\) += (.*)$")
QUOTED = re.compile(r'"([^"]*)"')
DECORATED = re.compile(r"\d+<([^>]*)>")
TRACED = "openat,open,creat,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat"
Call = collections.namedtuple("Call", "name paths args ok")


def traced_calls(log):
    """The calls of an `strace -f -y` log; paths are the quoted names and the
    names that -y gives each fd."""
    calls = []
    for line in log.splitlines():
        match = CALL.match(line)
        if match:
            name, args, result = match.groups()
            calls.append(Call(name, QUOTED.findall(args) + DECORATED.findall(args), args,
                              not result.startswith("-")))
    return calls


class PowerCutOrderTest(ReliabilityTestCase):
    """A file system may put directory operations on the disk in another
    order than they were made, unless the directory is synced.  Recorded
    from the system calls of each change: every new file that the journal
    names has its directory entry synced before the journal is created, the
    journal's own entry before anything is changed, and the journal's
    removal before the next change or the end of the process."""
    SETTINGS = {"confirmation": "no", "merge.autopush": "no"}

    def setUp(self):
        super().setUp()
        try:
            probe = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True)
        except OSError:
            self.skipTest("strace is not installed")
        if probe.returncode != 0:
            self.skipTest("strace cannot trace here: " + probe.stderr.decode().strip())

    def traced(self, words):
        log = self.env.path("strace.log")
        command = ["strace", "-f", "-y", "-qq", "-e", "trace=" + TRACED, "-o", log]
        completed = subprocess.run(command + self.env.command(words), input=b"y\n",
                                   capture_output=True, env=self.env.environment(), cwd=self.env.root)
        self.assertEqual(0, completed.returncode, completed.stdout.decode())
        return traced_calls(self.env.read_file(log))

    def merge_source(self):
        """A copy whose log goes on with a change of task 1."""
        remote = self.env.path("remote")
        os.makedirs(remote, exist_ok=True)
        self.env.write_file(os.path.join(remote, "undo.data"), self.env.data_file("undo.data") +
                            "time 1800000000\nold %s\nnew %s\n---\n"
                            % (task_line(1), task_line(1, priority="H")))
        return remote

    def assertSyncedInOrder(self, calls, journal, what):
        def synced(directory, start, end):
            return any(c.name == "fsync" and c.paths == [directory] and c.ok
                       for c in calls[start:end])

        def creates(c, path=None):
            return (c.name in ("openat", "open", "creat") and c.ok and "O_CREAT" in c.args
                    and (path is None or path in c.paths))

        directory = os.path.dirname(journal)
        changes = 0
        start = 0  # where the calls of the next change begin
        for at, call in enumerate(calls):
            if not creates(call, journal):
                continue
            changes += 1
            for i in range(start, at):
                for new in (p for p in calls[i].paths if p.endswith(".new")):
                    if creates(calls[i], new):
                        self.assertTrue(synced(os.path.dirname(new), i + 1, at),
                                        "%s: the entry of %s is not synced before the journal "
                                        "is created" % (what, new))
            first = next(i for i in range(at + 1, len(calls))
                         if calls[i].name.startswith("rename")
                         or (calls[i].name == "fdatasync" and journal not in calls[i].paths))
            self.assertTrue(synced(directory, at + 1, first),
                            "%s: the journal's entry is not synced before the change" % what)
            removed = next(i for i in range(first, len(calls))
                           if calls[i].name in ("unlink", "unlinkat") and journal in calls[i].paths)
            following = next((i for i in range(removed, len(calls)) if creates(calls[i], journal)),
                             len(calls))
            self.assertTrue(synced(directory, removed + 1, following),
                            "%s: the journal's removal is not synced in time" % what)
            start = removed + 1
        self.assertGreater(changes, 0, "%s: no journal was written" % what)

    def test_each_change_syncs_its_directory_entries_in_order(self):
        # (what, words, with a completed task for the garbage collection,
        # with the data files as links into another directory)
        cases = [
            ("add", ["add", "x"], False, False),
            ("rewrite", ["1", "pri:H"], False, False),
            ("garbage collection", ["ls"], True, False),
            ("undo", ["undo"], False, False),
            ("merge", ["merge"], False, False),
            ("garbage collection, then merge", ["merge"], True, False),
            ("garbage collection through links", ["ls"], True, True),
            ("undo through links", ["undo"], False, True),
        ]
        journal = os.path.join(self.env.data, "commit.journal")
        linked = self.env.path("linked")
        os.mkdir(linked)
        for what, words, collect, links in cases:
            with self.subTest(what):
                pending = [task_line(1), task_line(2)]
                write_fixture(self.env, pending + ([task_line(3, status="completed")] if collect
                                                   else []), [], creation_log(pending))
                for name in ("pending.data", "completed.data", "undo.data") if links else ():
                    os.replace(self.path_of(name), os.path.join(linked, name))
                    os.symlink(os.path.join(linked, name), self.path_of(name))
                if words == ["merge"]:
                    words = ["merge", "--", self.merge_source()]
                self.assertSyncedInOrder(self.traced(words), journal, what)


class LinkedDataFilesTest(ReliabilityTestCase):
    """The data files as symbolic links into another directory (a synced
    folder): every write reaches the file the link leads to, and the link
    stays a link."""
    SETTINGS = {"confirmation": "no", "merge.autopush": "no"}

    def setUp(self):
        super().setUp()
        self.synced = self.env.path("synced")
        os.mkdir(self.synced)
        self.links = {
            # A relative link, and two absolute ones.
            "pending.data": os.path.join("..", "synced", "pending.data"),
            "completed.data": os.path.join(self.synced, "completed.data"),
            "undo.data": os.path.join(self.synced, "undo.data"),
        }
        for name in ("pending.data", "completed.data", "undo.data"):
            self.env.write_file(os.path.join(self.synced, name), "")
            os.symlink(self.links[name], self.path_of(name))

    def tasks(self, name):
        return [t["description"] for t in parse_tasks(self.env.data_file(name), name)]

    def assertLinksHold(self, what):
        for name, target in sorted(self.links.items()):
            self.assertTrue(os.path.islink(self.path_of(name)), "%s: %s is no link now" % (what, name))
            self.assertEqual(target, os.readlink(self.path_of(name)), "%s: %s" % (what, name))
        for directory in (self.env.data, self.synced):
            left = sorted(n for n in os.listdir(directory) if n not in self.links)
            self.assertEqual([], left, "%s: left behind in %s" % (what, directory))

    def test_every_kind_of_write_goes_through_the_links(self):
        remote = self.env.path("remote")
        os.mkdir(remote)
        # (what, words, the pending and the completed descriptions after it)
        steps = [
            ("add", ["add", "one"], ["one"], []),
            ("add", ["add", "two"], ["one", "two"], []),
            ("rewrite", ["1", "/one/first/"], ["first", "two"], []),
            ("done", ["done", "2"], ["first", "two"], []),
            ("garbage collection through a report", ["ls"], ["first"], ["two"]),
            ("undo, back from the completed file", ["undo"], ["first", "two"], []),
            ("merge", ["merge", "--", remote], ["first", "two", "three"], []),
        ]
        for what, words, pending, completed in steps:
            if words[0] == "merge":
                # Another copy that goes on from this log with a task of its own.
                self.env.write_file(os.path.join(remote, "undo.data"), self.env.data_file("undo.data")
                                    + creation_log([task_line(3, description="three")]))
            result = self.env.run(*words, stdin="y\n")
            # done ends with 1 whenever it completed a task.
            self.assertEqual(1 if words[0] == "done" else 0, result.status,
                             "%s: %s" % (what, result.stdout))
            self.assertLinksHold(what)
            self.assertEqual(pending, self.tasks("pending.data"), what)
            self.assertEqual(completed, self.tasks("completed.data"), what)


if __name__ == "__main__":
    unittest.main()
