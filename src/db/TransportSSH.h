// The secure-copy transport: runs "scp" with the remote name
// [user "@"] host ":" path, and "-P" port when one is given.
#ifndef PLOVIK_TRANSPORTSSH_H
#define PLOVIK_TRANSPORTSSH_H

#include <string>

#include "Transport.h"

class TransportSSH : public Transport {
 public:
  explicit TransportSSH(const std::string& uri);
  TransportSSH(const std::string& host, const std::string& path, const std::string& user,
               const std::string& port);

  // Throw "Hostname is empty" without a host, a message naming the host or
  // user when either could be read by scp as an option or holds blanks or
  // control characters, and "Failed to run scp!" when the copy fails.
  int send(const std::string& source) override;
  int recv(std::string target) override;

 private:
  void checkRemote() const;
  std::string remoteName() const;
};

#endif
