"""The transport test program prints its sixteen URI checks as TAP, ends with
status 0, and touches neither the home directory nor the working directory."""
import os
import subprocess
import sys
import tempfile
import unittest

URIS = [
    "asfd://user@host/folder/",
    "user@host:22/folder/file.test",
    "host.example.org/file.test",
    "hostname/",
]


class TransportTapTest(unittest.TestCase):
    def setUp(self):
        self.program = os.environ.get("TRANSPORT_T")
        if not self.program:
            self.skipTest("TRANSPORT_T is not set: the transport test program is not built")

    def run_program(self):
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as cwd:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home}
            result = subprocess.run([self.program], cwd=cwd, env=env, capture_output=True,
                                    text=True, timeout=60)
            self.assertEqual([], os.listdir(home), "the home directory was touched")
            self.assertEqual([], os.listdir(cwd), "the working directory was touched")
        return result

    def test_output_is_the_plan_sixteen_passes_and_the_summary(self):
        result = self.run_program()
        expected = ["1..16"]
        for uri in URIS:
            for _ in range(4):
                expected.append("ok %d - Transport::parseUri() : %s" % (len(expected), uri))
        expected.append("# 16 passed, 0 failed, 0 skipped. 100% passed.")
        self.assertEqual("\n".join(expected) + "\n", result.stdout)
        self.assertEqual("", result.stderr)
        self.assertEqual(0, result.returncode)

    def test_prove_accepts_the_output(self):
        prove = "/usr/bin/prove"
        if not os.path.exists(prove):
            self.skipTest("prove is not installed")
        result = subprocess.run([prove, "--exec", "", self.program], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        self.assertIn("Result: PASS", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
