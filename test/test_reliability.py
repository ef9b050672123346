"""Reliability of the stored data through the real plovik: processes that add
at once, writes that fail (a file-size limit, a full file system) and damaged
input (a data file cut short or full of binary bytes, garbage in the rc file,
a command line of a megabyte).  A command that fails must say what failed, end
with a non-zero status and leave the data files as they were; a change that
was refused must never turn up later.

The helpers at the top are shared with test_reliability_kill.py."""
import collections
import errno
import os
import random
import re
import resource
import signal
import subprocess
import threading
import unittest

from plovik_env import PlovikEnv, Result

DATA_FILES = ("pending.data", "completed.data", "undo.data")
ATTRIBUTE = re.compile(r'([a-z_0-9]+):"([^"]*)"')
WHOLE_LINE = re.compile(r'\[(?:[a-z_0-9]+:"[^"]*"(?: (?=[a-z]))?)*\]')


def task_uuid(n):
    return "%08d-0000-4000-8000-%012d" % (n, n)


def task_line(n, status="pending", **attributes):
    """A format-4 line of task n (its UUID is task_uuid(n))."""
    values = {"description": "task %d of the fixture" % n, "entry": "1700000000",
              "status": status, "uuid": task_uuid(n), "project": "p%d" % (n % 7)}
    values.update(attributes)
    return "[" + " ".join('%s:"%s"' % (name, values[name]) for name in sorted(values)) + "]"


def parse_tasks(text, name="data file"):
    """The tasks of a data file text as dicts; a line that is not a whole
    format-4 line fails the calling test (AssertionError)."""
    tasks = []
    for number, line in enumerate(text.split("\n"), 1):
        if len(line) + 1 <= 3:
            continue
        if not WHOLE_LINE.fullmatch(line):
            raise AssertionError("%s line %d is no whole task line: %.120r" % (name, number, line))
        tasks.append(dict(ATTRIBUTE.findall(line)))
    return tasks


def undo_blocks(text):
    """The transactions of an undo log as lists of lines; a malformed log
    fails the calling test."""
    if text and not text.endswith("---\n"):
        raise AssertionError("undo.data does not end with a whole transaction: %.200r" % text[-200:])
    blocks = []
    for chunk in text.split("---\n")[:-1]:
        lines = chunk.split("\n")[:-1]
        kinds = [line[:4] for line in lines]
        if kinds not in (["time", "new "], ["time", "old ", "new "]):
            raise AssertionError("malformed undo transaction: %.300r" % chunk)
        for line in lines[1:]:
            parse_tasks(line[4:], "undo.data")
        blocks.append(lines)
    return blocks


def snapshot(env):
    """Every file of the data directory, by name, as bytes: leftovers such as
    a journal or a half-written replacement count too."""
    files = {}
    for name in sorted(os.listdir(env.data)):
        path = os.path.join(env.data, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


def write_fixture(env, pending, completed=(), undo=""):
    """Replaces everything in the data directory by the three files."""
    for name in os.listdir(env.data):
        if name != "filler":
            os.unlink(os.path.join(env.data, name))
    env.write_data("pending.data", pending)
    env.write_data("completed.data", completed)
    env.write_file(os.path.join(env.data, "undo.data"), undo)


def creation_log(lines):
    return "".join("time 1700000000\nnew %s\n---\n" % line for line in lines)


def run_bytes(env, words, stdin=b"", preexec_fn=None, timeout=60):
    """Runs plovik on words that may hold any bytes; the output is decoded
    with replacement characters."""
    completed = subprocess.run(
        env.command(words), input=stdin, capture_output=True, env=env.environment(),
        cwd=env.root, timeout=timeout, preexec_fn=preexec_fn)
    return Result(completed.returncode, completed.stdout.decode("utf-8", "replace"),
                  completed.stderr.decode("utf-8", "replace"))


class ReliabilityTestCase(unittest.TestCase):
    SETTINGS = {"confirmation": "no"}

    def setUp(self):
        self.env = PlovikEnv(self.SETTINGS)
        self.addCleanup(self.env.cleanup)

    def path_of(self, name):
        return os.path.join(self.env.data, name)

    def assertRefused(self, result, message, before, what):
        """A refusal: status non-zero, the message, the data as it was."""
        self.assertNotEqual(0, result.status, "%s: reported success\n%s" % (what, result.stdout))
        self.assertIn(message, result.stdout, "%s: the message is missing" % what)
        after = snapshot(self.env)
        for name in sorted(set(before) | set(after)):
            self.assertEqual(before.get(name), after.get(name),
                             "%s: %s changed (or was left behind) by a refused command"
                             % (what, name))

    def assertNothingTurnsUp(self, before, what):
        """The next command (an add) stores only its own task: a change that
        failed is not carried out later."""
        result = self.env.run("add", "probe", "after", "failure")
        self.assertEqual(0, result.status, "%s: the next command failed\n%s" % (what, result.stdout))
        pending = self.env.data_file("pending.data")
        old_pending = before["pending.data"].decode()
        self.assertTrue(pending.startswith(old_pending),
                        "%s: the next command changed the stored tasks" % what)
        added = parse_tasks(pending[len(old_pending):])
        self.assertEqual(["probe after failure"], [t["description"] for t in added],
                         "%s: the failed change turned up after the next command" % what)
        self.assertEqual(before["completed.data"].decode(), self.env.data_file("completed.data"),
                         "%s: completed.data changed after the next command" % what)
        old_log = undo_blocks(before["undo.data"].decode())
        self.assertEqual(len(old_log) + 1, len(undo_blocks(self.env.data_file("undo.data"))),
                         "%s: the undo log holds more than the next command's change" % what)


class ConcurrentAddTest(unittest.TestCase):
    """Eight processes, each running forty adds one after another, into one
    data directory."""
    WORKERS = 8
    ADDS = 40

    @classmethod
    def setUpClass(cls):
        cls.env = PlovikEnv()
        cls.results = {}

        def worker(w):
            for i in range(cls.ADDS):
                cls.results[w, i] = cls.env.run("add", "worker%d" % w, "add%d" % i, timeout=120)

        threads = [threading.Thread(target=worker, args=(w,)) for w in range(cls.WORKERS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        cls.tasks = parse_tasks(cls.env.data_file("pending.data"), "pending.data")
        cls.blocks = undo_blocks(cls.env.data_file("undo.data"))

    @classmethod
    def tearDownClass(cls):
        cls.env.cleanup()

    def test_each_add_that_succeeded_is_stored_once_with_its_undo_block(self):
        succeeded = set()
        for (w, i), result in sorted(self.results.items()):
            if result.status == 0:
                succeeded.add("worker%d add%d" % (w, i))
                continue
            # Giving up on a busy lock is a clean refusal, nothing else is.
            self.assertEqual(2, result.status, "worker %d add %d: %s" % (w, i, result.stdout))
            self.assertIn("Could not lock '", result.stdout, "worker %d add %d" % (w, i))

        stored = collections.Counter(task["description"] for task in self.tasks)
        for description, count in sorted(stored.items()):
            self.assertEqual(1, count, "'%s' is stored %d times" % (description, count))
        self.assertEqual(sorted(succeeded), sorted(stored),
                         "the stored tasks are not those of the adds that succeeded")
        uuids = [task["uuid"] for task in self.tasks]
        self.assertEqual(len(uuids), len(set(uuids)), "two tasks share a UUID")
        self.assertEqual(len(self.tasks), len(self.blocks),
                         "the undo log does not hold one transaction per stored task")
        logged = sorted(dict(ATTRIBUTE.findall(block[-1]))["uuid"] for block in self.blocks)
        self.assertEqual(sorted(uuids), logged, "the undo log records other tasks than are stored")

    def test_every_add_succeeds(self):
        failed = ["worker %d add %d: %s" % (w, i, r.stdout.strip().split("\n")[-1])
                  for (w, i), r in sorted(self.results.items()) if r.status != 0]
        self.assertEqual([], failed, "%d of %d adds failed" % (len(failed), len(self.results)))
        total = self.WORKERS * self.ADDS
        self.assertEqual(total, len(self.tasks), "stored tasks")
        self.assertEqual(total, len({task["uuid"] for task in self.tasks}), "distinct UUIDs")
        self.assertEqual(total, len(self.blocks), "undo transactions")


def file_size_limit(limit, on_xfsz=signal.SIG_IGN):
    """A preexec_fn: writes past `limit` bytes fail with EFBIG instead of
    killing the process with SIGXFSZ (on_xfsz=signal.SIG_DFL leaves that to
    the program, as `ulimit -f` in a shell does)."""
    def apply():
        signal.signal(signal.SIGXFSZ, on_xfsz)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


class FileSizeLimitTest(ReliabilityTestCase):
    # Task 3 is completed but still in the pending file, so that a report's
    # garbage collection moves it; completed.data is the larger file.
    PENDING = [task_line(n, status="completed" if n == 3 else "pending") for n in range(1, 121)]
    COMPLETED = [task_line(n, status="completed", end="1700000500") for n in range(1001, 1301)]

    # (what, words, the limit from the file sizes, the file whose write fails)
    CASES = [
        ("add, limit inside its new line", ["add", "x"], lambda s: s["pending.data"] + 10,
         "pending.data"),
        ("add, limit at the end of the file", ["add", "x"], lambda s: s["pending.data"],
         "pending.data"),
        ("log, limit inside its new line", ["log", "x"], lambda s: s["pending.data"] + 10,
         "pending.data"),
        ("modification", ["5", "pri:H"], lambda s: s["pending.data"] // 2, "pending.data"),
        ("done", ["done", "5"], lambda s: s["pending.data"] // 2, "pending.data"),
        ("garbage collection before a report", ["ls"], lambda s: s["completed.data"] + 10,
         "completed.data"),
        ("undo", ["undo"], lambda s: s["pending.data"] // 2, "pending.data"),
    ]

    def test_a_write_past_the_limit_fails_cleanly(self):
        for what, words, limit, failing in self.CASES:
            with self.subTest(what):
                write_fixture(self.env, self.PENDING, self.COMPLETED, creation_log(self.PENDING[:20]))
                before = snapshot(self.env)
                sizes = {name: len(data) for name, data in before.items()}
                result = run_bytes(self.env, words, stdin=b"y\n",
                                   preexec_fn=file_size_limit(limit(sizes)))
                self.assertRefused(result, "Could not write '%s'." % self.path_of(failing),
                                   before, what)
                self.assertNothingTurnsUp(before, what)


class FullFileSystemTest(ReliabilityTestCase):
    """The data directory on a small tmpfs that is filled up."""
    PAGE = 4096

    def setUp(self):
        super().setUp()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs",
                                  self.env.data], capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("a small tmpfs cannot be mounted here (mounting needs root): "
                          + (mounted.stderr.strip() or "mount failed"))
        self.addCleanup(subprocess.run, ["umount", "-l", self.env.data], capture_output=True)
        self.filler = os.path.join(self.env.data, "filler")

    def fill(self, pages_left):
        """Fills the file system, then frees `pages_left` pages."""
        fd = os.open(self.filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
        try:
            chunk = b"f" * self.PAGE
            while True:
                try:
                    if os.write(fd, chunk) < len(chunk):
                        break
                except OSError as error:
                    if error.errno != errno.ENOSPC:
                        raise
                    break
            size = os.fstat(fd).st_size
            os.ftruncate(fd, size - size % self.PAGE - pages_left * self.PAGE)
        finally:
            os.close(fd)
        free = os.statvfs(self.env.data).f_bavail
        if free != pages_left:
            self.skipTest("this tmpfs counts %d free pages where %d were freed" % (free, pages_left))

    def fixture(self):
        """A pending file that ends on a page boundary, so that an append
        needs a page of its own."""
        pending = [task_line(n) for n in range(1, 41)]
        size = sum(len(line) + 1 for line in pending)
        pending += [""] * (-size % self.PAGE)
        write_fixture(self.env, pending, [], creation_log(pending[:5]))

    # (what, words, free pages, the file whose write fails)
    CASES = [
        ("add, no room for the journal", ["add", "x"], 0, "commit.journal"),
        ("modification, no room for the new pending file", ["7", "pri:H"], 0, "pending.data"),
        ("add, room for the journal only", ["add", "x"], 1, "pending.data"),
        ("log, room for the journal only", ["log", "x"], 1, "pending.data"),
    ]

    def test_a_full_file_system_fails_cleanly(self):
        for what, words, pages, failing in self.CASES:
            with self.subTest(what):
                self.fixture()
                self.fill(pages)
                # The filler is not ours to compare; everything else is.
                before = snapshot(self.env)
                result = self.env.run(*words)
                self.assertRefused(result, "Could not write '%s'." % self.path_of(failing),
                                   before, what)
                os.unlink(self.filler)
                del before["filler"]
                self.assertNothingTurnsUp(before, what)


def damaged_line_number(data, good):
    """The number of the first line after the `good` ones that the loader
    reads as a task line (longer than three bytes with its line feed)."""
    for number, line in enumerate(data.split(b"\n"), 1):
        if number > good and len(line) + 1 > 3:
            return number
    raise AssertionError("no damaged line")


class DamagedDataTest(ReliabilityTestCase):
    # Each loads the pending tasks before it changes anything.
    COMMANDS = [["add", "x"], ["ls"], ["all"], ["1", "pri:H"], ["done", "1"], ["delete", "1"],
                ["start", "1"], ["annotate", "1", "note"], ["duplicate", "1"], ["2", "/task/job/"]]

    def damaged_files(self):
        good = [task_line(n) for n in (1, 2)]
        text = "".join(line + "\n" for line in good)
        rng = random.Random(7)
        # name: (file text, lines before the damage)
        return {
            "a last line cut short": (text.encode() + task_line(3).encode()[:70], 2),
            "binary bytes": (good[0].encode() + b"\n" + bytes(rng.randrange(256) for _ in range(6000)), 1),
        }

    def test_each_command_names_the_file_and_line_and_stores_nothing(self):
        for what, (data, good) in self.damaged_files().items():
            with open(self.path_of("pending.data"), "wb") as f:
                f.write(data)
            self.env.write_data("completed.data", [task_line(9, status="completed")])
            self.env.write_file(self.path_of("undo.data"), creation_log([task_line(1)]))
            before = snapshot(self.env)
            where = "in %s at line %d" % (self.path_of("pending.data"), damaged_line_number(data, good))
            for words in self.COMMANDS:
                with self.subTest(what, words=words):
                    self.assertRefused(run_bytes(self.env, words), where, before,
                                       "%s, %s" % (what, " ".join(words)))

    def test_binary_completed_file_is_named_by_the_reports_that_read_it(self):
        write_fixture(self.env, [task_line(1)], [], creation_log([task_line(1)]))
        rng = random.Random(11)
        data = task_line(8, status="completed").encode() + b"\n" + bytes(
            rng.randrange(256) for _ in range(4000))
        with open(self.path_of("completed.data"), "wb") as f:
            f.write(data)
        before = snapshot(self.env)
        where = "in %s at line %d" % (self.path_of("completed.data"), damaged_line_number(data, 1))
        for words in (["all"], ["completed"]):
            with self.subTest(words=words):
                self.assertRefused(run_bytes(self.env, words), where, before, " ".join(words))

    def test_damaged_undo_log_is_named_and_nothing_is_undone(self):
        log = creation_log([task_line(1), task_line(2)])
        rng = random.Random(5)
        for what, data in (("cut short", log[:-30].encode()),
                           ("binary bytes", bytes(rng.randrange(256) for _ in range(3000)))):
            with self.subTest(what):
                write_fixture(self.env, [task_line(1), task_line(2)])
                with open(self.path_of("undo.data"), "wb") as f:
                    f.write(data)
                before = snapshot(self.env)
                self.assertRefused(
                    run_bytes(self.env, ["undo"], stdin=b"y\n"),
                    "The last transaction in '%s' is malformed" % self.path_of("undo.data"),
                    before, "undo of a log " + what)

    def test_log_after_a_cut_line_keeps_it_and_starts_a_line_of_its_own(self):
        # log loads nothing, so it cannot see the damage: its task must not
        # be glued to the cut line, where it would be lost with it.
        cut = task_line(1) + "\n" + task_line(2)[:60]
        self.env.write_file(self.path_of("pending.data"), cut)
        result = self.env.run("log", "logged", "anyway")
        self.assertEqual(0, result.status, result.stdout)
        text = self.env.data_file("pending.data")
        self.assertTrue(text.startswith(cut + "\n"), "the cut line was changed: %.200r" % text)
        logged = parse_tasks(text[len(cut) + 1:])
        self.assertEqual([("logged anyway", "completed")],
                         [(t["description"], t["status"]) for t in logged])


class DamagedRcFileTest(ReliabilityTestCase):
    CASES = [
        (b"this is garbage\n", "Malformed entry 'this is garbage'."),
        (b"verbose=yes\n\x01\x02\xfe\xff junk\ncolor=off\n", "Malformed entry '\x01\x02\ufffd\ufffd junk'."),
        (b"include relative.rc\n", "Can only include files with absolute paths, not 'relative.rc'"),
        (b"include /nonexistent/plovik.rc\n", "Could not read include file '/nonexistent/plovik.rc'."),
        (b"x" * 200000 + b"\n", "Malformed entry '" + "x" * 200000 + "'."),
    ]

    def test_garbage_lines_stop_the_command_before_the_data(self):
        write_fixture(self.env, [task_line(1)], [], creation_log([task_line(1)]))
        before = snapshot(self.env)
        for garbage, message in self.CASES:
            with self.subTest(garbage=garbage[:40]):
                with open(self.env.rc, "wb") as rc:
                    rc.write(b"data.location=" + self.env.data.encode() + b"\n" + garbage)
                for words in (["add", "x"], ["1", "pri:H"], ["ls"]):
                    self.assertRefused(run_bytes(self.env, words), message, before,
                                       "%.30r, %s" % (garbage, " ".join(words)))


class HugeCommandLineTest(ReliabilityTestCase):
    # One argument may not pass 128 KiB (the kernel refuses it with E2BIG
    # before plovik starts), so a megabyte comes as 16 words of 64 KiB.
    BIG = 120000
    MEGABYTE = ["w%05d" % n + "y" * 65530 for n in range(16)]

    def refusals(self):
        h, x = "H" * self.BIG, "x" * self.BIG
        return [
            (["1", "pri:" + h], '"%s" is not a valid priority.' % h),
            (["add", "pri:X"] + self.MEGABYTE, '"X" is not a valid priority.'),
            (["add", "due:" + x, "y"], '"%s" is not a valid date' % x),
            (["add", "wait:" + x, "y"], '"%s" is not a valid date' % x),
            (["add", "recur:" + x, "due:tomorrow", "y"], "The duration '%s' was not recognized." % x),
            (["done", "9" * self.BIG], "Invalid ID in sequence."),
            (["add", "rc.data.location:/" + "d" * self.BIG, "y"],
             "Data location '/%s' does not exist, or is not readable and writable." % ("d" * self.BIG)),
        ]

    def test_refused_items_are_named_and_nothing_is_stored(self):
        write_fixture(self.env, [task_line(1), task_line(2)], [], creation_log([task_line(1)]))
        before = snapshot(self.env)
        for words, message in self.refusals():
            with self.subTest(words=[w[:20] for w in words[:3]]):
                self.assertRefused(self.env.run(*words), message, before,
                                   " ".join(w[:20] for w in words[:3]))

    def test_a_megabyte_description_is_stored_and_read_back_whole(self):
        write_fixture(self.env, [task_line(1)], [], "")
        result = self.env.run("add", *self.MEGABYTE)
        self.assertEqual(0, result.status, result.stdout[-300:])
        self.assertIn("Created task 2.", result.stdout)
        result = self.env.run("2", "pri:H")
        self.assertEqual(0, result.status, result.stdout[-300:])
        tasks = parse_tasks(self.env.data_file("pending.data"), "pending.data")
        self.assertEqual(2, len(tasks), "the long line was not read back as one task")
        self.assertEqual(" ".join(self.MEGABYTE), tasks[1]["description"],
                         "the description was not stored whole")
        self.assertEqual("H", tasks[1]["priority"])
        self.assertEqual(2, len(undo_blocks(self.env.data_file("undo.data"))))
        listing = self.env.run("ls")
        self.assertEqual(0, listing.status, listing.stdout[-300:])
        self.assertIn("2 tasks", listing.stdout)


if __name__ == "__main__":
    unittest.main()
