/*
 * Answers for each task whether its change may go ahead, asking the user only when the run was
 * marked as big and no earlier answer settles it.
 */
#include "Permission.h"

#include <cstdint>
#include <iostream>

#include "Context.h"
#include "Task.h"
#include "util.h"

extern Context context;

Permission::Permission()
    : needConfirmation(false),
      allConfirmed(!context.config.getBoolean("confirmation")),
      quit(false) {}

Permission::Permission(const Permission&) = default;
Permission& Permission::operator=(const Permission&) = default;

bool Permission::confirmed(const Task& task, const std::string& question) {
  // Tested first, since after a quit the other two flags would still lead to a new question.
  if (quit) return false;
  if (!needConfirmation || allConfirmed) return true;

  std::cout << "\nTask " << task.id << " \"" << task.get("description") << "\"";
  if (task.getStatus() == Task::recurring || task.has("parent")) std::cout << " (Recurring)";
  std::cout << std::endl;

  switch (confirm4(question)) {
    case 1:
      return true;
    case 2:
      allConfirmed = true;
      return true;
    case 3:
      quit = true;
      return false;
    default:
      return false;
  }
}

void applyBulkRule(Permission& permission, std::size_t ids) {
  const int64_t bulk = context.config.getInteger("bulk");
  // Strictly below: a bulk of 2 lets 2 IDs pass and asks for 3. As unsigned, -1 becomes
  // 18446744073709551615.
  if (static_cast<uint64_t>(bulk) < static_cast<uint64_t>(ids)) permission.bigSequence();
}
