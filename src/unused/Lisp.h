// Reads a parenthesised list expression such as "(a (b c) d)" into a Tree:
// each word of a list becomes a tag of the list's node, each sub-list an
// unnamed branch of it.
#ifndef PLOVIK_LISP_H
#define PLOVIK_LISP_H

#include <string>

class Nibbler;
class Tree;

class Lisp {
 public:
  // Lists nested deeper than this are refused as malformed, so that no input
  // can exhaust the stack of the recursive reader.
  static const int maxDepth = 1000;

  Lisp();
  ~Lisp();

  // A new tree named "root" whose one branch is the outermost list; owned by
  // the caller.  Throws "Error: malformed node" or
  // "Error: failed to parse word", having destroyed what it built.
  Tree* parse(const std::string& input);

 private:
  Lisp(const Lisp&);
  Lisp& operator=(const Lisp&);

  void parseNode(Tree* parent, Nibbler& n, int depth);
  void parseList(Tree* parent, Nibbler& n, int depth);
  void parseItem(Tree* parent, Nibbler& n, int depth);
  void parseWord(Tree* parent, Nibbler& n);
};

#endif
