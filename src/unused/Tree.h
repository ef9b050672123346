// A general named node: an ordered list of owned child nodes (branches),
// named text attributes, a list of tags and a link to its parent (trunk).
#ifndef PLOVIK_TREE_H
#define PLOVIK_TREE_H

#include <map>
#include <string>
#include <vector>

class Tree {
 public:
  explicit Tree(const std::string& name);
  // Destroys every branch still held.  The walks below are iterative, so a
  // tree of any depth is counted, listed, printed and destroyed without
  // running out of stack.
  ~Tree();
  // A tree owns its branches and is never copied: both throw a constant
  // character string and leave the target as it was.
  Tree(const Tree&);
  Tree& operator=(const Tree&);

  // The branch at `branch` (0 is the first added); throws the constant
  // character string "Tree::operator[] out of range".
  Tree* operator[](int branch);

  // Appends `branch` (never null) and becomes its parent.
  void addBranch(Tree* branch);
  // Takes the first occurrence of `branch` out; the caller owns it from then
  // on and its parent() still names this node.
  void removeBranch(Tree* branch);
  // Puts `to` where `from` stood first; the caller owns `from` from then on.
  void replaceBranch(Tree* from, Tree* to);
  int branches();

  std::string name() const;

  void attribute(const std::string& name, const std::string& value);
  void attribute(const std::string& name, int value);
  // The value, or "" when absent (never added).
  std::string attribute(const std::string& name);
  void removeAttribute(const std::string& name);
  int attributes() const;
  std::vector<std::string> allAttributes() const;

  bool hasTag(const std::string& tag) const;
  void tag(const std::string& tag);
  int tags() const;
  std::vector<std::string> allTags() const;

  // Appends the descendants to `all` in post-order (each after its own
  // descendants, siblings in order); this node is not appended.
  void enumerate(std::vector<Tree*>& all) const;
  Tree* parent() const;
  // Nodes in this subtree, this one included.
  int count() const;

  // The node named by a "/"-separated path of names that begins with this
  // node's own name, following the first branch of each name; null for a miss.
  Tree* find(const std::string& path);

  // Prints the subtree to standard output.
  void dump();

 private:
  void dumpNode(Tree* t, int depth);

  Tree* _trunk;
  std::string _name;
  std::vector<Tree*> _branches;
  std::map<std::string, std::string> _attributes;
  std::vector<std::string> _tags;
};

#endif
