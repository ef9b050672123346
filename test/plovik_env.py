"""A scratch world for driving the built plovik from the end-to-end tests.

The program takes the home directory from the password entry, never from
$HOME, so every run names a scratch rc file with "rc:" and that rc file
names a scratch data directory: the real ~/.plovikrc and ~/.plovik are
never read or written.

    from plovik_env import PlovikEnv, PlovikTestCase

    class AddTest(PlovikTestCase):
        def test_add(self):
            result = self.env.run("add", "pri:H", "Buy", "milk")
            self.assertEqual(0, result.status)
            self.assertIn("Created task 1", result.stdout)
            self.assertEqual(1, len(self.env.data_lines("pending.data")))

PlovikEnv(settings) writes the rc file: data.location first, then one
"name=value" line per setting (a dict, or a list of pairs or raw lines).
run(*words, stdin=None, env=None, rc=True) runs plovik with "rc:<rc file>"
prepended (rc=False leaves it out) and returns a Result with status,
stdout and stderr.  Standard output is a pipe, so plovik turns `curses`
and `color` off itself.  TZ is fixed (UTC unless given).
"""
import collections
import os
import re
import shutil
import subprocess
import tempfile
import unittest

Result = collections.namedtuple("Result", "status stdout stderr")


def plovik_path():
    """The program under test, from $PLOVIK (set by ctest)."""
    path = os.environ.get("PLOVIK")
    if not path:
        raise unittest.SkipTest("PLOVIK is not set: run the tests through ctest")
    return path


class PlovikEnv:
    def __init__(self, settings=None, tz="UTC"):
        self.program = plovik_path()
        self.tz = tz
        self.root = tempfile.mkdtemp(prefix="plovik-e2e-")
        self.data = os.path.join(self.root, "data")
        os.mkdir(self.data)
        self.rc = os.path.join(self.root, "plovikrc")
        self.write_rc(settings)

    def write_rc(self, settings=None, include_data=True):
        """Rewrites the rc file; settings as for the constructor."""
        lines = ["data.location=" + self.data] if include_data else []
        lines += self._lines(settings)
        self.write_file(self.rc, "\n".join(lines) + "\n")

    def add_settings(self, settings):
        """Appends settings to the rc file."""
        with open(self.rc, "a") as rc:
            rc.write("\n".join(self._lines(settings)) + "\n")

    @staticmethod
    def _lines(settings):
        if not settings:
            return []
        if isinstance(settings, dict):
            settings = settings.items()
        lines = []
        for item in settings:
            lines.append(item if isinstance(item, str) else "%s=%s" % item)
        return lines

    def path(self, *parts):
        """A name inside the scratch root."""
        return os.path.join(self.root, *parts)

    @staticmethod
    def write_file(path, text):
        with open(path, "w") as f:
            f.write(text)

    @staticmethod
    def read_file(path):
        with open(path) as f:
            return f.read()

    def data_file(self, name):
        """The text of a data file ("pending.data", ...), "" when missing."""
        path = os.path.join(self.data, name)
        return self.read_file(path) if os.path.exists(path) else ""

    def data_lines(self, name):
        return [line for line in self.data_file(name).split("\n") if line]

    def stored_tasks(self):
        """Every stored task as a dict of its attributes, pending file first."""
        return [dict(re.findall(r'(\w+):"([^"]*)"', line))
                for name in ("pending.data", "completed.data") for line in self.data_lines(name)]

    def write_data(self, name, lines):
        """Writes a data file of whole lines, such as format-4 task lines."""
        self.write_file(os.path.join(self.data, name), "".join(line + "\n" for line in lines))

    def environment(self, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.root,
            "TZ": self.tz,
            "LANG": "C",
        }
        if extra:
            env.update(extra)
        return env

    def command(self, words, rc=True):
        return [self.program] + (["rc:" + self.rc] if rc else []) + list(words)

    def run(self, *words, stdin=None, env=None, rc=True, timeout=60):
        completed = subprocess.run(
            self.command(words, rc), input=stdin if stdin is not None else "",
            capture_output=True, text=True, env=self.environment(env), cwd=self.root,
            timeout=timeout)
        return Result(completed.returncode, completed.stdout, completed.stderr)

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)


class PlovikTestCase(unittest.TestCase):
    """A fresh PlovikEnv as self.env for every test; SETTINGS go to its rc."""

    SETTINGS = None

    def setUp(self):
        self.env = PlovikEnv(self.SETTINGS)
        self.addCleanup(self.env.cleanup)

    def run_ok(self, *words, **kwargs):
        """Runs plovik and insists on status 0."""
        result = self.env.run(*words, **kwargs)
        self.assertEqual(0, result.status, result.stdout + result.stderr)
        return result
