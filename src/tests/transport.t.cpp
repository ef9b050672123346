// The transport layer's URI test: sixteen checks of the user, host, port and
// path that the parser takes from four URI forms, printed as TAP lines.  The
// program never initialises or runs the core, so it reads no setting and no
// file; its status is 0 whatever the results.
#include <string>

#include "Context.h"
#include "Transport.h"
#include "UnitTest.h"

Context context;

// A transport that copies nothing, opening the parsed parts to the checks.
class TransportTest : public Transport {
 public:
  explicit TransportTest(const std::string& uri) : Transport(uri) {}

  int send(const std::string&) override { return 0; }
  int recv(std::string) override { return 0; }

  std::string getHost() const { return host; }
  std::string getPath() const { return path; }
  std::string getUser() const { return user; }
  std::string getPort() const { return port; }
};

namespace {

struct UriCase {
  const char* uri;
  const char* user;
  const char* host;
  const char* port;
  const char* path;
};

const UriCase kCases[] = {
    {"asfd://user@host/folder/", "user", "host", "", "folder/"},
    {"user@host:22/folder/file.test", "user", "host", "22", "folder/file.test"},
    {"host.example.org/file.test", "", "host.example.org", "", "file.test"},
    {"hostname/", "", "hostname", "", ""},
};

}  // namespace

int main(int, char**) {
  UnitTest t(16);

  for (const UriCase& c : kCases) {
    const std::string name = std::string("Transport::parseUri() : ") + c.uri;
    try {
      TransportTest transport(c.uri);
      t.is(transport.getUser(), c.user, name);
      t.is(transport.getHost(), c.host, name);
      t.is(transport.getPort(), c.port, name);
      t.is(transport.getPath(), c.path, name);
    } catch (const std::string& error) {
      // A refused URI fails its four checks; the run and its summary go on.
      t.diag(error);
      for (int i = 0; i < 4; ++i) t.ok(false, name);
    }
  }

  return 0;
}
