// Copies files between the data directory and a remote place named by a URI
// ([scheme "://"] [user "@"] host [":" port] "/" path) by running an outside
// copy program.  TransportSSH, the one kind, runs scp.
#ifndef PLOVIK_TRANSPORT_H
#define PLOVIK_TRANSPORT_H

#include <string>
#include <vector>

class Transport {
 public:
  // Splits the URI (parseUri); throws "Could not parse \"<uri>\"" when no
  // "/" follows the host.
  explicit Transport(const std::string& uri);
  Transport(const std::string& host, const std::string& path, const std::string& user,
            const std::string& port);
  virtual ~Transport();

  // A new TransportSSH for a URI that begins with "ssh://", owned by the
  // caller; nullptr for any other text.
  static Transport* getTransport(const std::string& uri);

  // Copy the local `source` (a file, or a pattern such as "<dir>/*.data")
  // to the remote path, or the remote path to the local `target`.  Return 0;
  // throw a message text on failure.
  virtual int send(const std::string& source) = 0;
  virtual int recv(std::string target) = 0;

 protected:
  // Fills user, host, port and path from the URI.
  void parseUri(std::string uri);
  // Runs `executable` with `arguments` directly (no shell) and waits for it.
  // Returns the wait status (0 exactly when the program ended with status
  // 0), or -1 when there is no program or it could not be started or waited
  // for.
  int execute();

  std::string executable;
  std::vector<std::string> arguments;
  std::string host;
  std::string path;
  std::string port;
  std::string user;
};

#endif
