"""scripts/layers.py: the check that the folders of src/ include one another
only downwards, run on small trees of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "layers.py")


def check(files):
    """Runs the script on a tree of `files` (path under src/ -> text)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


# Headers one of each layer, included by the cases below.
HEADERS = {
    "foundation/Low.h": "",
    "model/Mid.h": "",
    "app/Context.h": "",
    "commands/command.h": "",
    "reports/rules.h": "",
}


class LayersTest(unittest.TestCase):
    def test_which_includes_fail(self):
        cases = [
            # (file, its text, fails)
            ("model/Task.cpp", '#include "Low.h"\n#include "Mid.h"\n', False),
            ("foundation/Date.cpp", '#include <vector>\n#include "auto.h"\n', False),
            ("foundation/Date.cpp", '#include "Low.h"\n#include "Context.h"\n', True),
            ("model/Task.h", '  #  include "command.h"\n', True),
            # Tests, their helpers and the files outside the layers are free.
            ("foundation/Date_test.cpp", '#include "Context.h"\n', False),
            ("commands/commandtest.h", '#include "rules.h"\n', False),
            ("plovik.cpp", '#include "rules.h"\n', False),
            ("dispatch.cpp", '#include "command.h"\n', False),
            ("tests/UnitTest.cpp", '#include "Context.h"\n', False),
            # The allow-list names a file and a header, not a whole file.
            ("app/run.cpp", '#include "rules.h"\n', False),
            ("app/run.cpp", '#include "command.h"\n', True),
            ("app/grammar.cpp", '#include "rules.h"\n', True),
            # A header outside the layers is placed where PLACED says.
            ("model/diff.cpp", '#include "main.h"\n', False),
        ]
        for path, text, fails in cases:
            with self.subTest(path=path, text=text):
                result = check(dict(HEADERS, **{path: text}))
                self.assertEqual(1 if fails else 0, result.returncode, result.stderr)
                if fails:
                    self.assertIn("/" + path + ":", result.stderr)
                else:
                    self.assertEqual("", result.stderr)

    def test_an_upward_include_is_named_with_its_line(self):
        result = check(dict(HEADERS, **{"foundation/Date.cpp": '#include "Low.h"\n\n#include "Mid.h"\n'}))
        self.assertEqual(1, result.returncode)
        self.assertTrue(result.stderr.rstrip().endswith(
            "foundation/Date.cpp:3: Date.cpp (foundation) includes Mid.h (model)"), result.stderr)

    def test_the_picture_counts_include_lines_and_marks_the_upward_ones(self):
        result = check(dict(HEADERS, **{
            "model/Task.cpp": '#include "Low.h"\n#include "Mid.h"\n',
            "model/Filter.cpp": '#include "Low.h"\n',
            "app/run.cpp": '#include "rules.h"\n#include "Mid.h"\n',
        }))
        self.assertEqual(0, result.returncode, result.stderr)
        lines = result.stdout.splitlines()
        self.assertIn("  foundation -> (nothing)", lines)
        self.assertIn("  model      -> foundation 2, model 1", lines)
        self.assertIn("  app        -> model 1, ^reports 1", lines)
        self.assertIn("allowed upward includes: run.cpp rules.h (the run loop's colouring)", lines)


if __name__ == "__main__":
    unittest.main()
