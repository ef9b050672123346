// TransportSSH against a real sshd on 127.0.0.1, started by the test with a
// throwaway host key and client key.  A wrapper named "scp", first on PATH,
// adds the test's own ssh configuration, so nothing reads or changes the
// machine's ssh settings or the user's known hosts.
#include "TransportSSH.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "File.h"
#include "testutil.h"

namespace {

// Runs real copies over loopback: for each test, the fixture makes fresh keys, writes the server
// and client configurations, forks a daemon and waits until it takes connections, then puts the
// wrapper directory on PATH. The tests append a path under `remote` to `base`, hand that URI to
// TransportSSH, and check the outcome by reading both directories straight from disk. TearDown
// stops the daemon and puts PATH back.
const char kSshd[] = "/usr/sbin/sshd";

// Binding to port 0 lets the kernel pick an unused port, which getsockname then reads back. The
// socket is closed before the return so that sshd can bind the number itself. Returns 0 when
// either call fails.
int freePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t size = sizeof addr;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  close(s);
  return port;
}

// A completed TCP connect is the whole probe; no SSH handshake is attempted.
bool accepting(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

bool run(const std::string& command) { return system(command.c_str()) == 0; }

class SshdTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT returns from here at once; gtest then leaves out the test body but
  // still calls TearDown.
  void SetUp() override {
    if (access(kSshd, X_OK) != 0) GTEST_SKIP() << kSshd << " is not installed (openssh-server)";
    // sshd run by root wants its privilege separation directory.
    if (geteuid() == 0) mkdir("/run/sshd", 0755);

    const std::string d = keys.path();
    ASSERT_TRUE(run("ssh-keygen -q -t ed25519 -N '' -f '" + d + "/host_key'"));
    ASSERT_TRUE(run("ssh-keygen -q -t ed25519 -N '' -f '" + d + "/client_key'"));
    ASSERT_TRUE(run("cp '" + d + "/client_key.pub' '" + d + "/authorized_keys'"));

    port = freePort();
    ASSERT_NE(0, port);
    writeTextFile(d + "/sshd_config",
                  "Port " + std::to_string(port) +
                      "\n"
                      "ListenAddress 127.0.0.1\n"
                      "HostKey " + d + "/host_key\n"
                      "PidFile " + d + "/sshd.pid\n"
                      "AuthorizedKeysFile " + d + "/authorized_keys\n"
                      "PubkeyAuthentication yes\n"
                      "PasswordAuthentication no\n"
                      "KbdInteractiveAuthentication no\n"
                      "PermitRootLogin prohibit-password\n"
                      "StrictModes no\n"
                      "UsePAM no\n"
                      "Subsystem sftp internal-sftp\n");
    std::string hostKey = readTextFile(d + "/host_key.pub");
    writeTextFile(d + "/known_hosts", "[127.0.0.1]:" + std::to_string(port) + " " + hostKey);
    writeTextFile(d + "/ssh_config",
                  "Host *\n"
                  "  IdentityFile " + d + "/client_key\n"
                  "  IdentitiesOnly yes\n"
                  "  UserKnownHostsFile " + d + "/known_hosts\n"
                  "  GlobalKnownHostsFile /dev/null\n"
                  "  StrictHostKeyChecking yes\n"
                  "  BatchMode yes\n"
                  "  ConnectTimeout 10\n"
                  "  LogLevel ERROR\n");
    // The wrapper names scp by its full path, since a lookup through PATH would find the wrapper
    // again. "$@" passes the arguments on unsplit.
    writeTextFile(bin.file("scp"),
                  "#!/bin/sh\nexec /usr/bin/scp -F '" + d + "/ssh_config' \"$@\"\n");
    chmod(bin.file("scp").c_str(), 0755);

    // With -D sshd stays in the foreground, so this pid is the daemon that TearDown signals and
    // reaps. -e logs to stderr, which the child has pointed at sshd.log.
    sshd = fork();
    if (sshd == 0) {
      int log = open((d + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log, 1);
      dup2(log, 2);
      execl(kSshd, kSshd, "-D", "-e", "-f", (d + "/sshd_config").c_str(), (char*)nullptr);
      _exit(127);
    }
    // Up to 100 probes, 50 ms apart: about five seconds before the assertion below gives up.
    for (int i = 0; i < 100 && !accepting(port); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(accepting(port)) << readTextFile(d + "/sshd.log");

    // Transport::execute finds "scp" with execvp, which searches the PATH that the forked child
    // inherits from this process.
    const char* old = getenv("PATH");
    oldPath = old ? old : "";
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);

    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(nullptr, pw);
    // "//" after the host: the path after the first "/" is absolute.
    base = "ssh://" + std::string(pw->pw_name) + "@127.0.0.1:" + std::to_string(port) + "/";
  }

  void TearDown() override {
    // Still -1 when SetUp stopped before the fork; kill with -1 would signal every process this
    // user may signal.
    if (sshd > 0) {
      kill(sshd, SIGTERM);
      waitpid(sshd, nullptr, 0);
      setenv("PATH", oldPath.c_str(), 1);
    }
  }

  std::string log() { return readTextFile(keys.file("sshd.log")); }

  ScopedTempDir keys;
  ScopedTempDir bin;
  ScopedTempDir local;
  ScopedTempDir remote;
  pid_t sshd = -1;
  int port = 0;
  std::string oldPath;
  std::string base;
};

TEST_F(SshdTest, PushSendsEveryDataFile) {
  for (const char* name : {"pending.data", "completed.data", "undo.data"})
    writeTextFile(local.file(name), std::string("contents of ") + name + "\n");
  writeTextFile(local.file("notes.txt"), "not sent\n");
  mkdir(remote.file("sync").c_str(), 0700);

  // The last part of the path names the remote directory.
  TransportSSH ssh(base + remote.file("sync"));
  // No shell expands the pattern: send does it through Path::glob, and also turns the remote
  // ".../sync" into ".../sync/".
  EXPECT_EQ(0, ssh.send(local.path() + "/*.data")) << log();
  for (const char* name : {"pending.data", "completed.data", "undo.data"})
    EXPECT_EQ(std::string("contents of ") + name + "\n", readTextFile(remote.file("sync/") + name))
        << name;
  EXPECT_FALSE(File(remote.file("sync/notes.txt")).exists());
}

TEST_F(SshdTest, MergeFetchesTheRemoteUndoLog) {
  writeTextFile(remote.file("undo.data"), "time 1\nnew [description:\"x\"]\n---\n");
  TransportSSH ssh(base + remote.file("undo.data"));
  EXPECT_EQ(0, ssh.recv(local.file("undo_remote.data"))) << log();
  EXPECT_EQ(readTextFile(remote.file("undo.data")), readTextFile(local.file("undo_remote.data")));
}

// The login succeeds, but the "absent" directory was never made, so scp exits with a nonzero
// status and recv throws.
TEST_F(SshdTest, MissingRemoteFileFails) {
  TransportSSH ssh(base + remote.file("absent/undo.data"));
  EXPECT_EQ("Failed to run scp!", thrownText([&] { ssh.recv(local.file("undo_remote.data")); }));
  EXPECT_FALSE(File(local.file("undo_remote.data")).exists());
}

}  // namespace
