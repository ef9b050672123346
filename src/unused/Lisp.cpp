#include "Lisp.h"

#include "Nibbler.h"
#include "Tree.h"

// The grammar never backtracks: any step that fails ends the whole parse.
// So the steps advance the one scanner directly; a copy per step, to be
// thrown away on failure, would duplicate the whole input each time.

Lisp::Lisp() {}

Lisp::~Lisp() {}

Tree* Lisp::parse(const std::string& input) {
  Tree* root = new Tree("root");
  try {
    Nibbler n(input);
    parseNode(root, n, 1);
  } catch (...) {
    delete root;
    throw;
  }
  return root;
}

// "(" list ")", as a new unnamed branch of `parent`.
void Lisp::parseNode(Tree* parent, Nibbler& n, int depth) {
  if (depth > maxDepth || !n.skip('(')) throw std::string("Error: malformed node");

  Tree* node = new Tree("");
  parent->addBranch(node);
  parseList(node, n, depth);

  if (!n.skip(')')) throw std::string("Error: malformed node");
}

// Items separated by exactly one blank each.
void Lisp::parseList(Tree* parent, Nibbler& n, int depth) {
  parseItem(parent, n, depth);
  while (n.skip(' ')) parseItem(parent, n, depth);
}

void Lisp::parseItem(Tree* parent, Nibbler& n, int depth) {
  if (n.next() == '(')
    parseNode(parent, n, depth + 1);
  else
    parseWord(parent, n);
}

// A word, possibly empty, ends before a blank, a ")" or the end.
void Lisp::parseWord(Tree* parent, Nibbler& n) {
  std::string word;
  if (!n.getUntilOneOf(" )", word)) throw std::string("Error: failed to parse word");
  parent->tag(word);
}
