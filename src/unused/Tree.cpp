/*
 * Implements a tree of named nodes in which each node deletes the branches it still lists.
 * Branches must therefore come from new and stand in one list only, once, while the root may live
 * anywhere. Adding or replacing a branch sets its parent link, and taking one out hands it back to
 * the caller. Walks over whole subtrees keep their own stack on the heap, and lookups by path
 * descend one level per name.
 */
#include "Tree.h"

#include <iostream>
#include <utility>

#include "text.h"

Tree::Tree(const std::string& name) : _trunk(nullptr), _name(name) {}

// Branches are taken off and destroyed from a work list rather than by each
// destructor recursing into its own, so the depth of a tree costs no stack.
Tree::~Tree() {
  std::vector<Tree*> pending;
  pending.swap(_branches);
  while (!pending.empty()) {
    Tree* node = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), node->_branches.begin(), node->_branches.end());
    // Emptied before the delete, so that the nested destructor finds no branches and the nodes
    // just queued are not destroyed twice.
    node->_branches.clear();
    delete node;
  }
}

Tree::Tree(const Tree&) : _trunk(nullptr) { throw "Unimplemented Tree::Tree (Tree&)"; }

Tree& Tree::operator=(const Tree&) { throw "Unimplemented Tree::operator= ()"; }

Tree* Tree::operator[](int branch) {
  // The negative test is needed because the index is signed; with two branches, 0 and 1 pass while
  // -1 and 2 throw.
  if (branch < 0 || branch >= branches()) throw "Tree::operator[] out of range";
  return _branches[branch];
}

void Tree::addBranch(Tree* branch) {
  // A previous parent is not told, so a node must be removed from its old list before it is added
  // here.
  branch->_trunk = this;
  _branches.push_back(branch);
}

void Tree::removeBranch(Tree* branch) {
  for (auto i = _branches.begin(); i != _branches.end(); ++i) {
    if (*i == branch) {
      // Erasing invalidates the iterator, so the loop must end here. A branch that is not listed
      // leaves the list unchanged.
      _branches.erase(i);
      return;
    }
  }
}

void Tree::replaceBranch(Tree* from, Tree* to) {
  // The reference to the pointer lets the assignment below overwrite the slot itself, which keeps
  // the position among the siblings. Without a match, `to` keeps its parent and stays with the
  // caller.
  for (Tree*& branch : _branches) {
    if (branch == from) {
      to->_trunk = this;
      branch = to;
      return;
    }
  }
}

int Tree::branches() { return static_cast<int>(_branches.size()); }

std::string Tree::name() const { return _name; }

void Tree::attribute(const std::string& name, const std::string& value) {
  _attributes[name] = value;
}

void Tree::attribute(const std::string& name, int value) {
  _attributes[name] = std::to_string(value);
}

std::string Tree::attribute(const std::string& name) {
  auto i = _attributes.find(name);
  // Looking up with find() rather than operator[] keeps a read from inserting an empty attribute.
  return i == _attributes.end() ? "" : i->second;
}

void Tree::removeAttribute(const std::string& name) { _attributes.erase(name); }

int Tree::attributes() const { return static_cast<int>(_attributes.size()); }

std::vector<std::string> Tree::allAttributes() const {
  std::vector<std::string> names;
  // The map yields names in sorted order, not in the order they were set.
  for (const auto& attribute : _attributes) names.push_back(attribute.first);
  return names;
}

bool Tree::hasTag(const std::string& tag) const {
  for (const std::string& t : _tags)
    if (t == tag) return true;
  return false;
}

void Tree::tag(const std::string& tag) {
  if (!hasTag(tag)) _tags.push_back(tag);
}

int Tree::tags() const { return static_cast<int>(_tags.size()); }

std::vector<std::string> Tree::allTags() const { return _tags; }

// Post-order without recursion: each frame is a node and the index of its
// next branch to visit; a branch is appended once all of its own are.
void Tree::enumerate(std::vector<Tree*>& all) const {
  std::vector<std::pair<const Tree*, size_t>> stack{{this, 0}};
  while (!stack.empty()) {
    auto& frame = stack.back();
    const Tree* node = frame.first;
    if (frame.second < node->_branches.size()) {
      // The index moves on before the push, because push_back may reallocate the stack and leave
      // `frame` dangling.
      Tree* branch = node->_branches[frame.second++];
      stack.push_back({branch, 0});
    } else {
      stack.pop_back();
      // An empty stack after the pop means that the node was the starting one, which is left out.
      if (!stack.empty()) all.push_back(const_cast<Tree*>(node));
    }
  }
}

Tree* Tree::parent() const { return _trunk; }

int Tree::count() const {
  int total = 0;
  std::vector<const Tree*> stack{this};
  while (!stack.empty()) {
    const Tree* node = stack.back();
    stack.pop_back();
    ++total;
    stack.insert(stack.end(), node->_branches.begin(), node->_branches.end());
  }
  return total;
}

Tree* Tree::find(const std::string& path) {
  std::vector<std::string> elements;
  split(elements, path, '/');
  // The first element has to match this node itself, so the loop below starts at 1.
  if (elements.empty() || elements[0] != _name) return nullptr;

  Tree* cursor = this;
  for (size_t i = 1; i < elements.size(); ++i) {
    Tree* next = nullptr;
    for (Tree* branch : cursor->_branches) {
      if (branch->_name == elements[i]) {
        next = branch;
        // The first match is final: if two branches share a name, the second is never searched,
        // even when the rest of the path exists only there.
        break;
      }
    }
    if (!next) return nullptr;
    cursor = next;
  }
  return cursor;
}

void Tree::dump() {
  std::cout << "Tree (" << count() << " nodes)" << std::endl;
  dumpNode(this, 1);
}

// Pre-order from a work list, branches pushed last first so that they come
// out in order.
void Tree::dumpNode(Tree* t, int depth) {
  std::vector<std::pair<Tree*, int>> stack{{t, depth}};
  while (!stack.empty()) {
    Tree* node = stack.back().first;
    int level = stack.back().second;
    stack.pop_back();

    // Two spaces per level, and the first node is at level 1, so its children are indented by
    // four.
    std::cout << std::string(2 * level, ' ') << static_cast<void*>(node) << " \033[1m"
              << node->_name << "\033[0m";

    if (!node->_attributes.empty()) {
      std::cout << " ";
      bool first = true;
      for (const auto& attribute : node->_attributes) {
        if (!first) std::cout << " ";
        first = false;
        std::cout << attribute.first << "='\033[33m" << attribute.second << "\033[0m'";
      }
    }

    std::string tags;
    for (const std::string& tag : node->_tags) {
      // The separator depends on the text so far, so leading empty tags add nothing: "", "t1",
      // "t2" gives "t1 t2", and a node with only an empty tag prints no tag part.
      if (!tags.empty()) tags += ' ';
      tags += tag;
    }
    if (!tags.empty()) std::cout << " \033[32m" << tags << "\033[0m";

    std::cout << std::endl;

    for (auto i = node->_branches.rbegin(); i != node->_branches.rend(); ++i)
      stack.push_back({*i, level + 1});
  }
}
