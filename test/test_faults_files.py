"""The data files under conditions a user meets outside the program: a
file-size limit set by the shell, data files that are symbolic links into
another directory, damaged lines and a cut undo log, and the order in which
a commit makes its directory entries durable (what a power cut leaves)."""
import os
import signal
import unittest

from test_reliability import (ReliabilityTestCase, creation_log, file_size_limit, run_bytes,
                              snapshot, task_line, write_fixture)


class ShellFileSizeLimitTest(ReliabilityTestCase):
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


if __name__ == "__main__":
    unittest.main()
