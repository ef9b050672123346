"""plovik killed with SIGKILL at varied moments of add, done, a modification,
garbage collection and undo, over a data set of a few thousand tasks: no
task stored before the kill is lost or duplicated, the killed change is
there whole or not at all (with its undo transaction, or without it), and
the next command succeeds."""
import collections
import os
import random
import subprocess
import time
import unittest

from plovik_env import PlovikEnv
from test_reliability import (ATTRIBUTE, creation_log, parse_tasks, task_line, task_uuid,
                              undo_blocks, write_fixture)

TASKS = 2500
TRIALS = 32
PROBE = "probe after kill"


class KillTestCase(unittest.TestCase):
    def setUp(self):
        self.env = PlovikEnv({"confirmation": "no"})
        self.addCleanup(self.env.cleanup)

    def stored(self):
        """(pending tasks, completed tasks, undo transactions), each file
        read whole; a torn line or transaction fails the test."""
        return (parse_tasks(self.env.data_file("pending.data"), "pending.data"),
                parse_tasks(self.env.data_file("completed.data"), "completed.data"),
                undo_blocks(self.env.data_file("undo.data")))

    def run_killed(self, words, delay, stdin):
        """Runs plovik and kills it after `delay` seconds, unless it ended
        before; None waits for it to end."""
        process = subprocess.Popen(
            self.env.command(words), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=self.env.environment(), cwd=self.env.root)
        try:
            process.stdin.write(stdin)
            process.stdin.close()
        except BrokenPipeError:
            pass
        if delay is not None:
            time.sleep(delay)
            if process.poll() is None:
                process.kill()
        process.wait(timeout=60)

    def full_run_time(self, words, fixture, stdin):
        times = []
        for _ in range(3):
            fixture()
            start = time.monotonic()
            self.run_killed(words, None, stdin)
            times.append(time.monotonic() - start)
        return sorted(times)[1]

    def kill_at_varied_moments(self, words, fixture, check, stdin=b""):
        """Runs `words` on a fresh `fixture` again and again and kills it:
        half the time after delays spread from 0 to half again the
        command's full run time, then around the moment at which its change
        came to be stored, where the writing is.  After each kill an add must
        succeed; then check(pending, completed, blocks, what) tells whether
        the killed change was made (True or False) and fails the test when
        the data is not sound."""
        full = self.full_run_time(words, fixture, stdin)
        rng = random.Random(" ".join(words))
        outcomes = {}

        def trial(delay):
            what = "%s killed after %.1f ms of %.1f" % (" ".join(words), delay * 1000, full * 1000)
            fixture()
            self.run_killed(words, delay, stdin)
            result = self.env.run("add", *PROBE.split())
            self.assertEqual(0, result.status, "%s: the next command failed\n%s" % (what, result.stdout))
            leftovers = [n for n in os.listdir(self.env.data) if n not in (
                "pending.data", "completed.data", "undo.data")]
            self.assertEqual([], leftovers, "%s: files left behind after the next command" % what)

            pending, completed, blocks = self.stored()
            probes = [t for t in pending if t["description"] == PROBE]
            self.assertEqual(1, len(probes), "%s: the next command's task is stored %d times"
                             % (what, len(probes)))
            pending = [t for t in pending if t["description"] != PROBE]
            self.assertTrue(blocks and parse_tasks(blocks[-1][-1][4:])[0]["description"] == PROBE,
                            "%s: the last transaction is not the next command's" % what)
            outcomes[delay] = check(pending, completed, blocks[:-1], what)

        spread = TRIALS // 2
        for i in range(spread):
            trial(full * 1.5 * (i + rng.random()) / spread)
        stored = [d for d, made in outcomes.items() if made]
        unstored = [d for d, made in outcomes.items() if not made]
        self.assertTrue(stored and unstored,
                        "the kills did not land both before and after the change was stored: %s"
                        % sorted(outcomes.items()))
        low = max(0.0, min(min(stored), max(unstored)) - 0.003)
        high = max(min(stored), max(unstored)) + 0.003
        for i in range(TRIALS - spread):
            trial(low + (high - low) * (i + rng.random()) / (TRIALS - spread))


def count_by_uuid(*task_lists):
    return collections.Counter(t["uuid"] for tasks in task_lists for t in tasks)


class KillTest(KillTestCase):
    PENDING = [task_line(n) for n in range(1, TASKS + 1)]
    ORIGINAL = [dict(ATTRIBUTE.findall(line)) for line in PENDING]
    LOG = creation_log(PENDING[-30:])

    def fixture(self):
        write_fixture(self.env, self.PENDING, [], self.LOG)

    def assertEveryStoredTaskOnce(self, pending, completed, what, extra=()):
        counts = count_by_uuid(pending, completed)
        lost = [n for n in range(1, TASKS + 1) if counts[task_uuid(n)] == 0]
        doubled = [n for n in range(1, TASKS + 1) if counts[task_uuid(n)] > 1]
        self.assertEqual(([], []), (lost[:10], doubled[:10]),
                         "%s: tasks lost, tasks stored twice" % what)
        self.assertEqual(TASKS + len(extra), sum(counts.values()),
                         "%s: unknown tasks are stored" % what)

    def assertChangeLogged(self, blocks, changed, what):
        self.assertEqual(30 + changed, len(blocks),
                         "%s: the undo log does not match the stored change" % what)

    def test_add(self):
        def check(pending, completed, blocks, what):
            added = [t for t in pending if t["description"] == "killed add"]
            self.assertLessEqual(len(added), 1, "%s: the killed add is stored twice" % what)
            self.assertEveryStoredTaskOnce(pending, completed, what, added)
            self.assertChangeLogged(blocks, len(added), what)
            return bool(added)
        self.kill_at_varied_moments(["add", "killed", "add"], self.fixture, check)

    def assertOnlyTaskChanged(self, pending, n, what):
        """The stored tasks are those of the fixture, in order, but for task
        n; returns task n as stored and as it was."""
        self.assertEqual(TASKS, len(pending), "%s: pending tasks" % what)
        for i, task in enumerate(pending, 1):
            if i != n and task != self.ORIGINAL[i - 1]:
                self.fail("%s: task %d changed or moved: %s" % (what, i, task))
        return pending[n - 1], dict(self.ORIGINAL[n - 1])

    def test_modification_by_id(self):
        def check(pending, completed, blocks, what):
            self.assertEveryStoredTaskOnce(pending, completed, what)
            task, original = self.assertOnlyTaskChanged(pending, 1250, what)
            changed = task != original
            if changed:
                original["priority"] = "H"
                self.assertEqual(original, task, "%s: task 1250 half changed" % what)
            self.assertChangeLogged(blocks, changed, what)
            return changed
        self.kill_at_varied_moments(["1250", "pri:H"], self.fixture, check)

    def test_done(self):
        def check(pending, completed, blocks, what):
            self.assertEveryStoredTaskOnce(pending, completed, what)
            task, original = self.assertOnlyTaskChanged(pending, 777, what)
            done = task != original
            if done:
                original.update(status="completed", end=task.get("end", "(none)"))
                self.assertEqual(original, task, "%s: task 777 half completed" % what)
            self.assertChangeLogged(blocks, done, what)
            return done
        self.kill_at_varied_moments(["done", "777"], self.fixture, check)


class KillGarbageCollectionTest(KillTestCase):
    # Every eighth task is completed or deleted but still in the pending
    # file, where a report's garbage collection finds and moves it.
    CLOSED = set(range(8, TASKS + 1, 8))
    PENDING = [task_line(n, status=("pending", "completed", "deleted")[(n % 8 == 0) + (n % 16 == 0)])
               for n in range(1, TASKS + 1)]
    COMPLETED = [task_line(n, status="completed", end="1700000900") for n in range(5001, 5601)]

    def fixture(self):
        write_fixture(self.env, self.PENDING, self.COMPLETED, creation_log(self.PENDING[:10]))

    def test_garbage_collection_of_a_report(self):
        closed = {task_uuid(n) for n in self.CLOSED}

        def check(pending, completed, blocks, what):
            counts = count_by_uuid(pending, completed)
            expected = [task_uuid(n) for n in range(1, TASKS + 1)] + [
                task_uuid(n) for n in range(5001, 5601)]
            self.assertEqual(sorted(expected), sorted(counts),
                             "%s: the stored tasks are not those stored before" % what)
            doubled = [u for u, c in counts.items() if c > 1]
            self.assertEqual([], doubled[:10], "%s: tasks stored twice" % what)
            moved = {t["uuid"] for t in completed} & closed
            self.assertIn(len(moved), (0, len(closed)),
                          "%s: garbage collection moved %d of %d tasks" % (what, len(moved), len(closed)))
            kept = [t["uuid"] for t in pending]
            self.assertEqual([task_uuid(n) for n in range(1, TASKS + 1)
                              if not moved or n not in self.CLOSED], kept,
                             "%s: the pending file is not in its order" % what)
            self.assertEqual(10, len(blocks), "%s: garbage collection wrote undo records" % what)
            return bool(moved)
        self.kill_at_varied_moments(["ls"], self.fixture, check)


class KillUndoTest(KillTestCase):
    PENDING = [task_line(n) for n in range(1, TASKS + 1)]
    DONE = task_line(900, status="completed", end="1700000800")

    def fixture(self):
        # The last transaction completed task 900.
        pending = list(self.PENDING)
        pending[899] = self.DONE
        log = creation_log(self.PENDING[:20]) + "time 1700000800\nold %s\nnew %s\n---\n" % (
            self.PENDING[899], self.DONE)
        write_fixture(self.env, pending, [], log)

    def test_undo(self):
        before = dict(ATTRIBUTE.findall(self.PENDING[899]))
        after = dict(ATTRIBUTE.findall(self.DONE))

        def check(pending, completed, blocks, what):
            self.assertEqual([], completed, what)
            self.assertEqual([task_uuid(n) for n in range(1, TASKS + 1)],
                             [t["uuid"] for t in pending], "%s: the pending tasks" % what)
            undone = pending[899] == before
            if not undone:
                self.assertEqual(after, pending[899], "%s: task 900 half undone" % what)
            self.assertEqual(21 - undone, len(blocks),
                             "%s: the undo log does not match the task" % what)
            return undone
        self.kill_at_varied_moments(["undo"], self.fixture, check, stdin=b"y\n")


if __name__ == "__main__":
    unittest.main()
