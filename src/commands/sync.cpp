// undo, push and merge: the argument checks, the transfers and the locking
// around the database's own undo and merge.
#include "sync.h"

#include <memory>

#include "Context.h"
#include "DatabaseLock.h"
#include "Directory.h"
#include "File.h"
#include "Transport.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

// The target of push and the source of merge: the words after the command.
std::string commandLineUri() { return trim(context.task.get("description"), " \t"); }

// push, merge and the fetched undo log take `data.location` as one
// directory, even when it lists several.
std::string dataDirectory() { return Directory(context.config.get("data.location")).data; }

// A remote log is fetched into the data directory and merged from there.
const char kRemoteCopy[] = "/undo_remote.data";

bool wantsPushBack() {
  const std::string autopush = context.config.get("merge.autopush");
  if (autopush == "ask")
    return confirm("Do you want to push the changes to the database you merged from?");
  return autopush == "yes";
}

}  // namespace

void handleUndo() {
  if (!context.hooks.trigger("pre-undo-command")) return;
  context.disallowModification();

  {
    DatabaseLock lock;
    context.tdb.undo();
    // undo rewrites the files itself; nothing is queued to commit.
    lock.unlock();
  }

  context.hooks.trigger("post-undo-command");
}

void handlePush(std::string&) {
  if (!context.hooks.trigger("pre-push-command")) return;

  const std::string target = commandLineUri();
  if (target.empty()) throw std::string("You must specify a target.");

  std::unique_ptr<Transport> transport(Transport::getTransport(target));
  if (!transport) throw std::string("Push failed");
  transport->send(dataDirectory() + "/*.data");
  transport.reset();

  context.hooks.trigger("post-push-command");
}

void handleMerge(std::string&) {
  if (!context.hooks.trigger("pre-merge-command")) return;

  const std::string uri = commandLineUri();
  if (uri.empty()) throw std::string("You must specify a file to merge.");

  // A directory, local or remote, names the undo log inside it.
  std::string file = uri;
  if (file.find("undo.data") == std::string::npos) {
    if (file.back() != '/') file += '/';
    file += "undo.data";
  }

  bool fetched = false;
  std::unique_ptr<Transport> transport(Transport::getTransport(file));
  if (transport) {
    const std::string local = dataDirectory() + kRemoteCopy;
    transport->recv(local);
    transport.reset();
    file = local;
    fetched = true;
  }

  {
    DatabaseLock lock;
    context.tdb.merge(file);
    // merge rewrites the files itself; nothing is queued to commit.
    lock.unlock();
  }

  context.hooks.trigger("post-merge-command");

  if (fetched) {
    File::remove(file);
    if (wantsPushBack()) {
      std::string scratch;
      handlePush(scratch);
    }
  }
}
