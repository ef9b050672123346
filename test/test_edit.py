"""edit through the real plovik with scripted editors (set as rc.editor):
one that rewrites a field with sed, one that deletes the file, one that
changes nothing, one that writes a bad priority.  Where nothing may change,
the pending file is compared byte for byte; the edit file never outlives
the command, and a data directory with blanks, quotes and "$" in its path
works."""
import os
import re
import signal
import shlex
import shutil
import unittest

from plovik_env import PlovikTestCase
from test_terminal import TMUX, Pane

VIM = shutil.which("vim")

LAUNCH = re.compile(r"Launching '(.*) \"(plovik\.(\d+)\.(\d+)\.plovik)\"' now\.\.\.\n")


class EditTestCase(PlovikTestCase):
    SETTINGS = {"verbose": "no"}

    def setUp(self):
        super().setUp()
        self.run_ok("add", "pri:L", "project:home", "+shop", "Buy", "milk")
        self.run_ok("annotate", "1", "from", "the", "corner", "shop")
        self.run_ok("add", "Pay", "rent")

    def editor(self, name, body):
        """A shell script in the scratch root, run with the file's name."""
        path = self.env.path(name)
        self.env.write_file(path, "#!/bin/sh\n" + body)
        os.chmod(path, 0o755)
        return path

    def edit(self, editor, *ids, stdin=""):
        return self.env.run("rc.editor:" + editor, "edit", *ids, stdin=stdin)

    def leftovers(self):
        return [name for name in os.listdir(self.env.data)
                if name not in ("pending.data", "completed.data", "undo.data")]

    def undo_blocks(self):
        return self.env.data_file("undo.data").count("---\n")


class EditorsTest(EditTestCase):
    def test_a_field_rewritten_with_sed(self):
        editor = self.editor("sed.sh", "echo EDITOR RAN\n"
                                       "sed -i 's/^  Priority: .*/  Priority: H/' \"$1\"\n")
        before = self.env.data_lines("pending.data")
        blocks = self.undo_blocks()
        r = self.edit(editor, "1")
        self.assertEqual(0, r.status, r.stdout + r.stderr)

        launch = LAUNCH.match(r.stdout)
        self.assertIsNotNone(launch, r.stdout)
        self.assertEqual(editor, launch.group(1))
        self.assertEqual("1", launch.group(4))
        # Standard output is a pipe: the line must reach it before the
        # editor writes its own.
        self.assertEqual(launch.group(0) + "EDITOR RAN\nEditing complete.\n"
                         "Edits were detected.\nPriority modified.\n", r.stdout)

        after = self.env.data_lines("pending.data")
        self.assertIn('priority:"H"', after[0])
        # The annotation keeps its time although the file shows only its day.
        self.assertEqual(re.findall(r'annotation_\d+:"[^"]*"', before[0]),
                         re.findall(r'annotation_\d+:"[^"]*"', after[0]))
        self.assertEqual(before[0].replace('priority:"L"', 'priority:"H"'), after[0])
        self.assertEqual(before[1], after[1])
        self.assertEqual(blocks + 1, self.undo_blocks())
        self.assertEqual([], self.leftovers())

    def test_the_editor_gets_the_usual_file_size_signal(self):
        # plovik ignores SIGXFSZ for itself; its editor must not inherit that.
        mask = self.env.path("sigign")
        r = self.edit(self.editor("mask.sh", "awk '/^SigIgn/ {print $2}' /proc/$$/status > %s\n"
                                  % mask), "1")
        self.assertEqual(0, r.status, r.stdout)
        self.assertFalse(int(self.env.read_file(mask), 16) & (1 << (signal.SIGXFSZ - 1)))

    def test_an_editor_that_changes_nothing(self):
        pending = self.env.data_file("pending.data")
        blocks = self.undo_blocks()
        r = self.edit(self.editor("same.sh", "exit 0\n"), "1")
        self.assertEqual(0, r.status)
        self.assertTrue(r.stdout.endswith("Editing complete.\nNo edits were detected.\n"),
                        r.stdout)
        self.assertEqual(pending, self.env.data_file("pending.data"))
        # The unchanged task is still handed back and recorded.
        self.assertEqual(blocks + 1, self.undo_blocks())
        self.assertEqual([], self.leftovers())

    def test_an_editor_that_deletes_the_file(self):
        pending = self.env.data_file("pending.data")
        for answers in ("n\n", ""):
            r = self.edit(self.editor("rm.sh", "rm -f \"$1\"\n"), "1", stdin=answers)
            self.assertEqual(0, r.status)
            self.assertIn("Edits were detected.\nProject deleted.\nPriority deleted.\n"
                          "Error: Cannot remove description.\n"
                          "Plovik couldn't handle your edits.  Would you like to try again?",
                          r.stdout)
            # Declined: project, priority and tags are all still there.
            self.assertEqual(pending, self.env.data_file("pending.data"))
            self.assertEqual([], self.leftovers())

    def test_an_editor_that_writes_a_bad_priority(self):
        editor = self.editor("bad.sh", "sed -i -e 's/^  Project: .*/  Project: work/' "
                                       "-e 's/^  Priority: .*/  Priority: Z/' \"$1\"\n")
        pending = self.env.data_file("pending.data")
        r = self.edit(editor, "1", stdin="no\n")
        self.assertEqual(0, r.status)
        self.assertIn("Project modified.\n"
                      "Error: \"Z\" is not a valid priority.  Use H, M, L or leave blank.\n",
                      r.stdout)
        self.assertEqual(pending, self.env.data_file("pending.data"))
        self.assertEqual([], self.leftovers())

    def test_a_refused_edit_corrected_in_a_second_pass(self):
        # First pass: a bad priority and a new project; second pass (after
        # "y"): the priority put right.  Both changes land.
        marker = self.env.path("seen")
        editor = self.editor("twice.sh",
                             "if [ -e %s ]; then\n"
                             "  sed -i 's/^  Priority: .*/  Priority: M/' \"$1\"\n"
                             "else\n"
                             "  touch %s\n"
                             "  sed -i -e 's/^  Priority: .*/  Priority: Z/' "
                             "-e 's/^  Project: .*/  Project: work/' \"$1\"\n"
                             "fi\n" % (marker, marker))
        r = self.edit(editor, "1", stdin="y\n")
        self.assertEqual(0, r.status)
        self.assertEqual(2, len(LAUNCH.findall(r.stdout)))
        self.assertTrue(r.stdout.endswith("Edits were detected.\nProject modified.\n"
                                          "Priority modified.\n"), r.stdout)
        line = self.env.data_lines("pending.data")[0]
        self.assertIn('priority:"M"', line)
        self.assertIn('project:"work"', line)

    def test_several_tasks_and_a_missing_one(self):
        log = self.env.path("names")
        editor = self.editor("log.sh", "echo \"$1\" >> %s\n"
                                       "sed -i 's/^  Project: .*/  Project: p/' \"$1\"\n" % log)
        r = self.edit(editor, "2,1")
        self.assertEqual(0, r.status)
        names = self.env.read_file(log).split()
        self.assertEqual([".1.plovik", ".2.plovik"], [n[-9:] for n in names])
        for line in self.env.data_lines("pending.data"):
            self.assertIn('project:"p"', line)

        pending = self.env.data_file("pending.data")
        undo = self.env.data_file("undo.data")
        r = self.edit(editor, "1,7")
        self.assertEqual(2, r.status)
        self.assertEqual(names, self.env.read_file(log).split())
        self.assertEqual((pending, undo),
                         (self.env.data_file("pending.data"), self.env.data_file("undo.data")))

    def test_the_editor_from_the_environment(self):
        log = self.env.path("which")
        visual = self.editor("visual.sh", "echo visual >> %s\n" % log)
        editor = self.editor("editor.sh", "echo editor >> %s\n" % log)
        self.env.run("edit", "1", env={"VISUAL": visual, "EDITOR": editor})
        self.env.run("edit", "1", env={"EDITOR": editor})
        self.assertEqual("visual\neditor\n", self.env.read_file(log))


class StrangeDataDirectoryTest(EditTestCase):
    def test_a_data_directory_with_shell_characters(self):
        # Blanks, both quotes, "$", a backquote and a backslash.
        strange = self.env.path("my data 'x' \"y\" $HOME `z` \\w")
        os.mkdir(strange)
        for name in ("pending.data", "completed.data", "undo.data"):
            os.rename(os.path.join(self.env.data, name), os.path.join(strange, name))
        self.env.data = strange
        self.env.write_rc({"verbose": "no"})

        log = self.env.path("where")
        editor = self.editor("where.sh", "pwd > %s\nls -l \"$1\" >> %s\n"
                                         "sed -i 's/^  Project: .*/  Project: odd/' \"$1\"\n"
                                         % (log, log))
        r = self.edit(editor, "1")
        self.assertEqual(0, r.status, r.stdout + r.stderr)
        self.assertIn("Project modified.\n", r.stdout)
        where = self.env.read_file(log).split("\n")
        self.assertEqual(strange, where[0])
        self.assertTrue(where[1].startswith("-rw------- "), where[1])
        self.assertIn('project:"odd"', self.env.data_lines("pending.data")[0])
        self.assertEqual([], self.leftovers())


class DirectoryChangeTest(EditTestCase):
    def test_later_relative_paths_resolve_in_the_data_directory(self):
        # The shadow file is refreshed after edit, once the data directory
        # has become the working directory.
        self.env.add_settings({"shadow.file": "shadow.txt", "shadow.command": "_ids"})
        r = self.edit(self.editor("same.sh", "exit 0\n"), "1")
        self.assertEqual(0, r.status)
        self.assertTrue(os.path.exists(os.path.join(self.env.data, "shadow.txt")))
        self.assertFalse(os.path.exists(self.env.path("shadow.txt")))


@unittest.skipUnless(TMUX and VIM, "tmux or vim is not installed")
class RealEditorTest(EditTestCase):
    """vim in a real terminal, driven by keys, and the retry question
    answered there."""

    def start(self, *words):
        command = " ".join(shlex.quote(w) for w in self.env.command(
            ["rc.editor:%s -u NONE -i NONE -N" % VIM] + list(words)))
        pane = Pane(command, 100, 60, env=self.env.environment({"TERM": "xterm"}))
        self.addCleanup(pane.close)
        return pane

    def vim(self, pane, *commands):
        self.assertTrue(pane.wait_for("# End"), pane.history())
        for command in commands:
            pane.keys(command, "Enter")

    def test_a_change_made_in_vim(self):
        pane = self.start("edit", "1")
        self.vim(pane, r":%s/^  Priority: .*/  Priority: H/", ":wq")
        self.assertTrue(pane.wait_for("EXIT:0"), pane.history())
        self.assertIn("Priority modified.", pane.history())
        self.assertIn('priority:"H"', self.env.data_lines("pending.data")[0])
        self.assertEqual([], self.leftovers())

    def test_a_refused_change_declined_at_the_question(self):
        pending = self.env.data_file("pending.data")
        pane = self.start("edit", "1")
        self.vim(pane, r":%s/^  Priority: .*/  Priority: Q/", ":wq")
        self.assertTrue(pane.wait_for("Would you like to try again? (y/n)"), pane.history())
        pane.keys("n", "Enter")
        self.assertTrue(pane.wait_for("EXIT:0"), pane.history())
        self.assertIn('Error: "Q" is not a valid priority.', pane.history())
        self.assertEqual(pending, self.env.data_file("pending.data"))
        self.assertEqual([], self.leftovers())


if __name__ == "__main__":
    unittest.main()
