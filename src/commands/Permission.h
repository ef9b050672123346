// The confirmation gate of one command run.  The command says whether the
// run is a big one (more IDs than `bulk` allows, or a replaced description);
// then, for each task, the gate either answers at once or asks the user
// Yes, no, All or quit.
#ifndef PLOVIK_PERMISSION_H
#define PLOVIK_PERMISSION_H

#include <cstddef>
#include <string>

class Task;

class Permission {
 public:
  // Every change is consented without a question when `confirmation` is off.
  Permission();
  Permission(const Permission&);
  Permission& operator=(const Permission&);

  void bigChange() { needConfirmation = true; }
  void bigSequence() { needConfirmation = true; }

  // The verdict for one change of `task` (the task as it was before).  When
  // a question is needed, announces the task on standard output and asks
  // `question` with confirm4.
  bool confirmed(const Task& task, const std::string& question);

 private:
  bool needConfirmation;
  bool allConfirmed;
  bool quit;
};

// The bulk rule: calls bigSequence when the setting `bulk`, read as an
// unsigned count (so a negative one never asks), is below `ids`, the number
// of IDs on the command line.
void applyBulkRule(Permission& permission, std::size_t ids);

#endif
