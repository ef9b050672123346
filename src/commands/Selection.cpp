#include "Selection.h"

#include <algorithm>
#include <unordered_map>

#include "Context.h"
#include "Filter.h"
#include "Sequence.h"

extern Context context;

Selection::Selection(const Sequence& sequence) {
  Filter none;
  context.tdb.loadPending(all, none);

  // How often each ID is named; the tasks are then taken in file order.
  std::unordered_map<int, int> named;
  for (int id : sequence) ++named[id];

  std::vector<int> kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Task& task = all[i];
    mById.emplace(task.id, i);
    mByUuid[task.get("uuid")].push_back(i);
    const std::string parent = task.get("parent");
    if (!parent.empty()) mByParent[parent].insert(i);

    auto found = named.find(task.id);
    if (found == named.end()) continue;
    for (int n = 0; n < found->second; ++n) {
      tasks.push_back(task);
      kept.push_back(task.id);
    }
  }

  Filter::checkSequence(kept, sequence);
}

std::vector<std::size_t> Selection::relatives(const std::string& parent) const {
  std::vector<std::size_t> members;
  if (parent.empty()) return members;

  auto children = mByParent.find(parent);
  if (children != mByParent.end())
    members.insert(members.end(), children->second.begin(), children->second.end());

  auto templates = mByUuid.find(parent);
  if (templates != mByUuid.end())
    members.insert(members.end(), templates->second.begin(), templates->second.end());

  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  return members;
}

std::vector<std::size_t> Selection::family(const Task& selected) const {
  std::vector<std::size_t> members = relatives(selected.get("parent"));

  auto own = mById.find(selected.id);
  if (own != mById.end()) {
    auto at = std::lower_bound(members.begin(), members.end(), own->second);
    if (at == members.end() || *at != own->second) members.insert(at, own->second);
  }
  return members;
}

void Selection::changed(std::size_t index, const Task& before) {
  const std::string was = before.get("parent");
  const std::string now = all[index].get("parent");
  if (was == now) return;

  if (!was.empty()) {
    auto group = mByParent.find(was);
    if (group != mByParent.end()) {
      group->second.erase(index);
      if (group->second.empty()) mByParent.erase(group);
    }
  }
  if (!now.empty()) mByParent[now].insert(index);
}
