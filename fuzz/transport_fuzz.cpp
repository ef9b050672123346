// Arbitrary text into the URI parser of the remote transport.  A URI may be
// refused with a message text; one that parses splits into parts that hold
// none of the separators that ended them.  Nothing is ever copied: the
// transport here sends and receives nothing, and the secure-copy transport
// is only built and destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Transport.h"

namespace {

class InertTransport : public Transport {
 public:
  explicit InertTransport(const std::string& uri) : Transport(uri) {}

  int send(const std::string&) override { return 0; }
  int recv(std::string) override { return 0; }

  void check(const std::string& uri) const {
    if (host.find('/') != std::string::npos || host.find(':') != std::string::npos) abort();
    if (user.find('@') != std::string::npos || user.find('/') != std::string::npos) abort();
    if (port.find('/') != std::string::npos) abort();
    // The parts are pieces of the URI: none can be longer than it.
    if (user.size() + host.size() + port.size() + path.size() > uri.size()) abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string uri(reinterpret_cast<const char*>(data), size);
  try {
    InertTransport transport(uri);
    transport.check(uri);
  } catch (const std::string&) {
  }
  try {
    delete Transport::getTransport(uri);
    delete Transport::getTransport("ssh://" + uri);
  } catch (const std::string&) {
  }
  return 0;
}
