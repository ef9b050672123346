"""push and merge over a real secure copy: a throwaway sshd on 127.0.0.1
with its own host and client keys, and a wrapper "scp" first on PATH that
adds the test's ssh configuration, so nothing reads or changes the machine's
ssh settings or the user's known hosts.  The remote copy of the database is
a second scratch data directory."""
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from plovik_env import PlovikEnv, PlovikTestCase

SSHD = "/usr/sbin/sshd"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def accepting(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


@unittest.skipUnless(os.access(SSHD, os.X_OK), SSHD + " is not installed (openssh-server)")
class SshSyncTest(PlovikTestCase):
    SETTINGS = {"verbose": "yes"}

    def setUp(self):
        super().setUp()
        self.keys = tempfile.mkdtemp(prefix="plovik-sshd-")
        self.addCleanup(shutil.rmtree, self.keys, True)
        k = self.keys
        if os.geteuid() == 0:
            os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        for name in ("host_key", "client_key"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                            os.path.join(k, name)], check=True)
        shutil.copy(os.path.join(k, "client_key.pub"), os.path.join(k, "authorized_keys"))

        port = free_port()
        PlovikEnv.write_file(os.path.join(k, "sshd_config"), "\n".join([
            "Port %d" % port, "ListenAddress 127.0.0.1",
            "HostKey %s/host_key" % k, "PidFile %s/sshd.pid" % k,
            "AuthorizedKeysFile %s/authorized_keys" % k,
            "PubkeyAuthentication yes", "PasswordAuthentication no",
            "KbdInteractiveAuthentication no", "PermitRootLogin prohibit-password",
            "StrictModes no", "UsePAM no", "Subsystem sftp internal-sftp", ""]))
        host_key = PlovikEnv.read_file(os.path.join(k, "host_key.pub"))
        PlovikEnv.write_file(os.path.join(k, "known_hosts"),
                             "[127.0.0.1]:%d %s" % (port, host_key))
        PlovikEnv.write_file(os.path.join(k, "ssh_config"), "\n".join([
            "Host *", "  IdentityFile %s/client_key" % k, "  IdentitiesOnly yes",
            "  UserKnownHostsFile %s/known_hosts" % k, "  GlobalKnownHostsFile /dev/null",
            "  StrictHostKeyChecking yes", "  BatchMode yes", "  ConnectTimeout 10",
            "  LogLevel ERROR", ""]))
        os.mkdir(os.path.join(k, "bin"))
        scp = os.path.join(k, "bin", "scp")
        PlovikEnv.write_file(scp, "#!/bin/sh\nexec /usr/bin/scp -F '%s/ssh_config' \"$@\"\n" % k)
        os.chmod(scp, 0o755)

        self.log = open(os.path.join(k, "sshd.log"), "w")
        self.addCleanup(self.log.close)
        self.sshd = subprocess.Popen([SSHD, "-D", "-e", "-f", os.path.join(k, "sshd_config")],
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.addCleanup(self.stop_sshd)
        for _ in range(100):
            if accepting(port):
                break
            time.sleep(0.05)
        self.assertTrue(accepting(port), PlovikEnv.read_file(os.path.join(k, "sshd.log")))

        self.path_env = {"PATH": os.path.join(k, "bin") + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
        user = pwd.getpwuid(os.getuid()).pw_name
        # "//" after the host: the path after the first "/" is absolute.
        self.base = "ssh://%s@127.0.0.1:%d/" % (user, port)

        # The remote copy of the database.
        self.remote = PlovikEnv({"verbose": "yes"})
        self.addCleanup(self.remote.cleanup)

    def stop_sshd(self):
        self.sshd.terminate()
        self.sshd.wait(timeout=10)

    def plovik(self, *words, stdin=None, status=0):
        r = self.env.run(*words, stdin=stdin, env=self.path_env)
        if status is not None:
            self.assertEqual(status, r.status, r.stdout + r.stderr +
                             PlovikEnv.read_file(os.path.join(self.keys, "sshd.log")))
        return r

    def test_push_sends_every_data_file(self):
        self.plovik("add", "Local", "task")
        target = self.env.path("sync")
        os.mkdir(target)
        self.plovik("push", self.base + target)
        for name in ("pending.data", "completed.data", "undo.data"):
            self.assertEqual(self.env.data_file(name),
                             PlovikEnv.read_file(os.path.join(target, name)), name)

    def share_history(self):
        """Both copies start from one history, then each adds a task: the
        merge finds where they part whatever the seconds of the adds."""
        self.remote.run("add", "Shared", "task")
        for name in ("pending.data", "completed.data", "undo.data"):
            shutil.copyfile(os.path.join(self.remote.data, name), os.path.join(self.env.data, name))
        self.remote.run("add", "Remote", "task")
        self.plovik("add", "Local", "task")

    def test_merge_fetches_merges_and_pushes_back(self):
        self.share_history()
        r = self.plovik("rc.merge.autopush:yes", "merge", self.base + self.remote.data)
        self.assertIn("Adding the new remote task", r.stdout)
        self.assertNotIn("Do you want to push", r.stdout)
        pending = self.env.data_file("pending.data")
        self.assertIn("Local task", pending)
        self.assertIn("Remote task", pending)
        self.assertFalse(os.path.exists(os.path.join(self.env.data, "undo_remote.data")))
        # Pushed back: the remote copy now holds the merged files.
        self.assertEqual(pending, self.remote.data_file("pending.data"))
        self.assertEqual(self.env.data_file("undo.data"), self.remote.data_file("undo.data"))

    def test_merge_asks_before_pushing_back(self):
        self.share_history()
        remote_before = self.remote.data_file("pending.data")
        # The undo log named by its own name; the answer is no.
        r = self.plovik("merge", self.base + self.remote.data + "/undo.data", stdin="n\n")
        self.assertIn("Do you want to push the changes to the database you merged from?",
                      r.stdout)
        self.assertIn("Remote task", self.env.data_file("pending.data"))
        self.assertEqual(remote_before, self.remote.data_file("pending.data"))

    def test_failed_fetch_changes_nothing(self):
        self.plovik("add", "Local", "task")
        before = self.env.data_file("pending.data")
        r = self.plovik("merge", self.base + self.env.path("absent"), status=2)
        self.assertIn("Failed to run scp!", r.stdout)
        self.assertEqual(before, self.env.data_file("pending.data"))
        self.assertFalse(os.path.exists(os.path.join(self.env.data, "undo_remote.data")))


if __name__ == "__main__":
    unittest.main()
