#include "Lisp.h"

#include "Tree.h"

Lisp::Lisp() {}
Lisp::~Lisp() {}
Tree* Lisp::parse(const std::string&) { return new Tree("root"); }
void Lisp::parseNode(Tree*, Nibbler&, int) {}
void Lisp::parseList(Tree*, Nibbler&, int) {}
void Lisp::parseItem(Tree*, Nibbler&, int) {}
void Lisp::parseWord(Tree*, Nibbler&) {}
