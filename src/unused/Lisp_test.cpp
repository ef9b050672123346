/*
 * Parses small list expressions and compares either the resulting tree, written back as text by
 * shape(), or the thrown message, fetched by failure(). The parser hands over ownership of its
 * tree, so the callers here hold it in a unique_ptr or delete it. The last test approaches the
 * nesting bound from both sides.
 */
#include "Lisp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tree.h"
#include "testutil.h"

namespace {

// A node as its quoted tags, then its branches: '(a (b c) d)' reads as
// ['a' 'd' ['b' 'c']].  Parsed nodes are unnamed; a name would show first.
std::string shape(Tree* node) {
  std::string out = "[" + node->name();
  bool first = node->name().empty();
  for (const std::string& tag : node->allTags()) {
    out += (first ? "'" : " '") + tag + "'";
    first = false;
  }
  for (int i = 0; i < node->branches(); ++i) {
    out += (first ? "" : " ") + shape((*node)[i]);
    first = false;
  }
  return out + "]";
}

std::string parsed(const std::string& input) {
  Lisp lisp;
  std::unique_ptr<Tree> tree(lisp.parse(input));
  return shape(tree.get());
}

// An input that parses gives "", which matches none of the expected messages, so a wrongly
// accepted case fails.
std::string failure(const std::string& input) {
  Lisp lisp;
  return thrownText([&] { delete lisp.parse(input); }, "");
}

// A word ends at a blank or a closing bracket, so a tab or an opening bracket stays inside it, and
// two blanks enclose an empty word. A repeated word leaves one tag, and text after the outer list
// is ignored.
TEST(LispTest, ListsBecomeNodesAndWordsBecomeTags) {
  struct Case {
    const char* input;
    const char* shape;
  };
  const Case cases[] = {
      {"(a b c)", "[root ['a' 'b' 'c']]"},
      {"(a (b c) d)", "[root ['a' 'd' ['b' 'c']]]"},
      {"((x) (y z))", "[root [['x'] ['y' 'z']]]"},
      {"(a a b)", "[root ['a' 'b']]"},
      {"()", "[root ['']]"},
      {"(a  b)", "[root ['a' '' 'b']]"},
      {"(a )", "[root ['a' '']]"},
      {"(a\tb)", "[root ['a\tb']]"},
      {"(a(b)", "[root ['a(b']]"},
      {"(a b) x", "[root ['a' 'b']]"},
      {"(a b))(", "[root ['a' 'b']]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shape, parsed(c.input)) << c.input;
}

TEST(LispTest, MalformedInputIsRefused) {
  struct Case {
    const char* input;
    const char* message;
  };
  // After a sub-list a blank or a closing bracket must follow, which "((a)b)" breaks. The message
  // depends on the place: "(a b" ends where the bracket is due, "(a " where a word is.
  const Case cases[] = {
      {"", "Error: malformed node"},
      {"a", "Error: malformed node"},
      {" (a)", "Error: malformed node"},
      {"(a b", "Error: malformed node"},
      {"((a)b)", "Error: malformed node"},
      {"(a (b) (c)", "Error: malformed node"},
      {"(", "Error: failed to parse word"},
      {"(a ", "Error: failed to parse word"},
      {"(a (b ", "Error: failed to parse word"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.message, failure(c.input)) << "'" << c.input << "'";
}

TEST(LispTest, ParsedTreeCountsEnumeratesAndFinds) {
  Lisp lisp;
  std::unique_ptr<Tree> root(lisp.parse("(a (b c) d)"));
  EXPECT_EQ(3, root->count());
  Tree* outer = (*root)[0];
  Tree* inner = (*outer)[0];
  std::vector<Tree*> all;
  root->enumerate(all);
  EXPECT_EQ((std::vector<Tree*>{inner, outer}), all);
  // Unnamed nodes add an empty step to a path, so root/ is the outer list and root// the inner
  // one.
  EXPECT_EQ(root.get(), root->find("root"));
  EXPECT_EQ(outer, root->find("root/"));
  EXPECT_EQ(inner, root->find("root//"));
  EXPECT_EQ(root.get(), outer->parent());
  for (const char* miss : {"root/x", "/root", "", "root///"})
    EXPECT_EQ(nullptr, root->find(miss)) << miss;
}

// Nesting is bounded so that no input can run the recursive reader out of
// stack: the deepest accepted list parses whole, one level more is malformed.
TEST(LispTest, NestingDeeperThanTheBoundIsMalformed) {
  auto nested = [](int depth) {
    return std::string(depth, '(') + "w" + std::string(depth, ')');
  };
  Lisp lisp;
  std::unique_ptr<Tree> deepest(lisp.parse(nested(Lisp::maxDepth)));
  // One node for each of the 1000 lists, plus the root.
  EXPECT_EQ(Lisp::maxDepth + 1, deepest->count());

  EXPECT_EQ("Error: malformed node", failure(nested(Lisp::maxDepth + 1)));
  // The refusal comes at level 1001, before the reader recurses through the remaining brackets.
  EXPECT_EQ("Error: malformed node", failure(std::string(10000000, '(')));
}

}  // namespace
