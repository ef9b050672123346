/*
 * A node that keeps only its name: the calls that add or remove branches, attributes and tags
 * leave it unchanged, and the matching queries answer zero, false, null or empty.
 */
#include "Tree.h"

Tree::Tree(const std::string& name) : _trunk(nullptr), _name(name) {}
Tree::~Tree() {}
// Throws a string literal, so a handler must catch const char*; one for std::string or
// std::exception does not match.
Tree::Tree(const Tree&) : _trunk(nullptr) { throw "Unimplemented Tree::Tree (Tree&)"; }
Tree& Tree::operator=(const Tree&) { throw "Unimplemented Tree::operator= ()"; }
Tree* Tree::operator[](int) { return nullptr; }
void Tree::addBranch(Tree*) {}
void Tree::removeBranch(Tree*) {}
void Tree::replaceBranch(Tree*, Tree*) {}
int Tree::branches() { return 0; }
std::string Tree::name() const { return _name; }
void Tree::attribute(const std::string&, const std::string&) {}
void Tree::attribute(const std::string&, int) {}
std::string Tree::attribute(const std::string&) { return ""; }
void Tree::removeAttribute(const std::string&) {}
int Tree::attributes() const { return 0; }
std::vector<std::string> Tree::allAttributes() const { return {}; }
bool Tree::hasTag(const std::string&) const { return false; }
void Tree::tag(const std::string&) {}
int Tree::tags() const { return 0; }
std::vector<std::string> Tree::allTags() const { return {}; }
void Tree::enumerate(std::vector<Tree*>&) const {}
// Null, as the constructor leaves it.
Tree* Tree::parent() const { return _trunk; }
// Counts the node itself.
int Tree::count() const { return 1; }
Tree* Tree::find(const std::string&) { return nullptr; }
void Tree::dump() {}
void Tree::dumpNode(Tree*, int) {}
