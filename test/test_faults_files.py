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


if __name__ == "__main__":
    unittest.main()
