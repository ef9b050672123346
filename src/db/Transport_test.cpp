// Transport: URI parsing, and the argument lists TransportSSH hands to a
// stand-in "scp" that records them.
#include "Transport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "File.h"
#include "TransportSSH.h"
#include "testutil.h"

namespace {

class Probe : public Transport {
 public:
  explicit Probe(const std::string& uri) : Transport(uri) {}
  int send(const std::string&) override { return 0; }
  int recv(std::string) override { return 0; }
  int run() { return execute(); }
  std::string all() const { return user + "|" + host + "|" + port + "|" + path; }
};

TEST(TransportTest, ParsesUriParts) {
  struct {
    const char* uri;
    const char* parts;  // user|host|port|path
  } cases[] = {
      {"asfd://user@host/folder/", "user|host||folder/"},
      {"user@host:22/folder/file.test", "user|host|22|folder/file.test"},
      {"hostname.domain.tld/file.test", "|hostname.domain.tld||file.test"},
      {"hostname/", "|hostname||"},
      {"ssh://me@box:2222//abs/path", "me|box|2222|/abs/path"},
      {"ssh://a@b@c/p", "a|b@c||p"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.parts, Probe(c.uri).all()) << c.uri;
}

TEST(TransportTest, RefusesUriWithoutPath) {
  EXPECT_EQ("Could not parse \"user@host\"", thrownText([&] { Probe probe("ssh://user@host"); }));
}

TEST(TransportTest, OnlySshUrisGetATransport) {
  std::unique_ptr<Transport> ssh(Transport::getTransport("ssh://host/path"));
  EXPECT_NE(nullptr, dynamic_cast<TransportSSH*>(ssh.get()));
  for (const char* other : {"/local/path/", "scp://host/path", "host/ssh://x", ""})
    EXPECT_EQ(nullptr, Transport::getTransport(other)) << other;
  EXPECT_EQ(-1, Probe("host/").run());  // no program to run
}

// A directory on PATH whose "scp" writes its arguments, one a line, to a
// log file and ends with $FAKE_SCP_STATUS.
class FakeScpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("PATH");
    oldPath = old ? old : "";
    log = bin.file("args");
    writeTextFile(bin.file("scp"),
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                      log +
                      "'\n"
                      "exit ${FAKE_SCP_STATUS:-0}\n");
    chmod(bin.file("scp").c_str(), 0755);
    setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    unsetenv("FAKE_SCP_STATUS");
    for (const char* name : {"pending.data", "undo.data", "notes.txt"})
      writeTextFile(data.file(name), "x\n");
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("FAKE_SCP_STATUS");
  }

  // The arguments the stand-in received, joined by "|"; "(not run)" when it
  // did not run.
  std::string received() {
    std::vector<std::string> lines;
    if (!File::read(log, lines)) return "(not run)";
    File::remove(log);
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "|") + line;
    return out;
  }

  ScopedTempDir bin;
  ScopedTempDir data;
  std::string oldPath;
  std::string log;
};

TEST_F(FakeScpTest, SendArguments) {
  const std::string d = data.path();
  struct {
    std::string uri;
    std::string source;
    std::string args;
  } cases[] = {
      // A path whose last part has no "/" after it names a directory.
      {"ssh://host/sync", d + "/*.data", "--|" + d + "/pending.data|" + d + "/undo.data|host:sync/"},
      {"ssh://host/a/b", d + "/*.data", "--|" + d + "/pending.data|" + d + "/undo.data|host:a/b/"},
      {"ssh://user@host:2222/backup/", d + "/*.data",
       "-P|2222|--|" + d + "/pending.data|" + d + "/undo.data|user@host:backup/"},
      // A path that names an undo log sends the files beside it.
      {"ssh://host/dir/undo.data", d + "/*.data",
       "--|" + d + "/pending.data|" + d + "/undo.data|host:dir/"},
      {"ssh://host/undo.data", d + "/*.data", "--|" + d + "/pending.data|" + d + "/undo.data|host:"},
      {"ssh://host/", d + "/*.data", "--|" + d + "/pending.data|" + d + "/undo.data|host:"},
      // One file keeps the remote name it is given; its blank stays inside
      // one argument.
      {"ssh://host/remote.data", d + "/notes.txt", "--|" + d + "/notes.txt|host:remote.data"},
      {"ssh://host/to", d + "/my notes.txt", "--|" + d + "/my notes.txt|host:to/"},
  };
  for (const auto& c : cases) {
    TransportSSH ssh(c.uri);
    EXPECT_EQ(0, ssh.send(c.source)) << c.uri;
    EXPECT_EQ(c.args, received()) << c.uri;
  }
}

// plovik ignores SIGXFSZ for its own writes; scp must start with the usual
// action, as from a shell.
TEST_F(FakeScpTest, ScpGetsTheUsualFileSizeSignal) {
  const std::string mask = bin.file("sigign");
  writeTextFile(bin.file("scp"), "#!/bin/sh\nawk '/^SigIgn/ {print $2}' /proc/$$/status > '" +
                                     mask + "'\n");
  void (*old)(int) = signal(SIGXFSZ, SIG_IGN);
  TransportSSH ssh("ssh://host/to");
  EXPECT_EQ(0, ssh.send(data.file("notes.txt")));
  signal(SIGXFSZ, old);

  std::string text;
  ASSERT_TRUE(File::read(mask, text));
  EXPECT_EQ(0UL, std::stoul(text, nullptr, 16) & (1UL << (SIGXFSZ - 1))) << text;
}

TEST_F(FakeScpTest, RecvArguments) {
  struct {
    std::string uri;
    std::string target;
    std::string args;
  } cases[] = {
      {"ssh://host/dir/undo.data", "/local/undo_remote.data",
       "--|host:dir/undo.data|/local/undo_remote.data"},
      {"ssh://u@host:22/dir/*.data", "/local/x/file", "-P|22|--|u@host:dir/*.data|/local/x/"},
      {"ssh://host/d/?.data", "/local/x/", "--|host:d/?.data|/local/x/"},
  };
  for (const auto& c : cases) {
    TransportSSH ssh(c.uri);
    EXPECT_EQ(0, ssh.recv(c.target)) << c.uri;
    EXPECT_EQ(c.args, received()) << c.uri;
  }
}

TEST_F(FakeScpTest, RefusesNamesScpWouldTakeForOptions) {
  struct {
    std::string uri;
    std::string error;
  } cases[] = {
      {"ssh:///path", "Hostname is empty"},
      {"ssh://-oProxyCommand=touch${IFS}x/path", "The host name '-oProxyCommand=touch${IFS}x'"},
      {"ssh://-F@host/path", "The user name '-F'"},
      {"ssh://ho st/path", "The host name 'ho st'"},
      {"ssh://us\ter@host/path", "The user name 'us\ter'"},
      {"ssh://host\n-oX/path", "The host name 'host\n-oX'"},
  };
  for (const auto& c : cases) {
    for (int way = 0; way < 2; ++way) {
      TransportSSH ssh(c.uri);
      const std::string error = thrownText([&] {
        if (way == 0)
          ssh.send(data.file("pending.data"));
        else
          ssh.recv(data.file("in.data"));
      });
      EXPECT_EQ(0u, error.find(c.error)) << c.uri << ": " << error;
      EXPECT_EQ("(not run)", received()) << c.uri;
    }
  }
}

TEST_F(FakeScpTest, FailuresOfTheCopy) {
  setenv("FAKE_SCP_STATUS", "1", 1);
  TransportSSH failing("ssh://host/x");
  EXPECT_EQ("Failed to run scp!", thrownText([&] { failing.recv(data.file("in")); }));
  EXPECT_EQ("--|host:x|" + data.file("in"), received());

  unsetenv("FAKE_SCP_STATUS");
  TransportSSH nothing("ssh://host/x/");
  EXPECT_EQ("No local files match '" + data.file("*.none") + "'.",
            thrownText([&] { nothing.send(data.file("*.none")); }));
  EXPECT_EQ("(not run)", received());
}

// The child of a copy that cannot start must leave with _exit: exit would
// run the parent's exit handlers (and flush its buffers) a second time.
std::string gMarker;
pid_t gParent = 0;
void markChildExit() {
  if (getpid() != gParent) File::write(gMarker, "child ran exit handlers\n");
}

TEST_F(FakeScpTest, MissingProgramFailsWithoutRunningExitHandlers) {
  gMarker = data.file("marker");
  gParent = getpid();
  atexit(markChildExit);
  setenv("PATH", data.path().c_str(), 1);  // no scp here
  TransportSSH ssh("ssh://host/x");
  EXPECT_EQ("Failed to run scp!", thrownText([&] { ssh.recv(data.file("in")); }));
  EXPECT_FALSE(File(gMarker).exists());
}

}  // namespace
