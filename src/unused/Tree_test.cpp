/*
 * Exercises Tree through small hand-built trees, one very deep chain and the captured output of
 * dump(). Most structural tests start from a fresh Sample, whose root deletes whatever is still
 * attached when the test ends. Nodes taken out of the root are deleted by the test itself, and
 * nodes that never get attached can live on the stack. Errors are compared by the text of the
 * thrown character string.
 */
#include "Tree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>


namespace {

// The message of a constant character string thrown by `f`, or "" for none.
template <typename F>
std::string thrownText(F f) {
  // Only character strings are caught; an exception of another type passes through and fails the
  // test.
  try {
    f();
  } catch (const char* text) {
    return text;
  }
  return "";
}

std::vector<std::string> names(const std::vector<Tree*>& nodes) {
  std::vector<std::string> result;
  for (Tree* node : nodes) result.push_back(node->name());
  return result;
}

// Formats a pointer through a stream as dump() does, so the expected output can hold addresses
// known only at run time.
std::string address(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// root: a (a1, a2), b; a1 holds a second node named "a2" further down.
struct Sample {
  // The root is a plain member, while the others come from new because its destructor deletes
  // them.
  Tree root{"root"};
  Tree* a = new Tree("a");
  Tree* a1 = new Tree("a1");
  Tree* a2 = new Tree("a2");
  Tree* b = new Tree("b");
  Sample() {
    root.addBranch(a);
    root.addBranch(b);
    a->addBranch(a1);
    a->addBranch(a2);
    a1->addBranch(new Tree("x"));
  }
};

TEST(TreeTest, BranchesAreIndexedInOrderAndRangeIsChecked) {
  Sample s;
  EXPECT_EQ(2, s.root.branches());
  EXPECT_EQ(s.a, s.root[0]);
  EXPECT_EQ(s.b, s.root[1]);
  EXPECT_EQ(&s.root, s.a->parent());
  EXPECT_EQ(nullptr, s.root.parent());
  // With two branches, 2 is the first index past the end.
  for (int bad : {-1, 2, 100})
    EXPECT_EQ("Tree::operator[] out of range", thrownText([&] { s.root[bad]; })) << bad;
}

TEST(TreeTest, RemovedBranchKeepsItsParentAndBelongsToTheCaller) {
  Sample s;
  Tree* c = new Tree("c");
  s.root.addBranch(c);
  s.root.removeBranch(s.b);
  ASSERT_EQ(2, s.root.branches());
  EXPECT_EQ(s.a, s.root[0]);
  EXPECT_EQ(c, s.root[1]);
  EXPECT_EQ(&s.root, s.b->parent());

  // Was never added, so removing it must leave the list alone.
  Tree stranger("stranger");
  s.root.removeBranch(&stranger);
  EXPECT_EQ(2, s.root.branches());
  delete s.b;  // still ours, and not destroyed by the root
}

TEST(TreeTest, ReplaceBranchPutsTheNewNodeInTheFirstPlace) {
  Sample s;
  Tree* c = new Tree("c");
  s.root.replaceBranch(s.b, c);
  EXPECT_EQ(c, s.root[1]);
  EXPECT_EQ(&s.root, c->parent());
  EXPECT_EQ(&s.root, s.b->parent());
  delete s.b;

  Tree stranger("stranger");
  Tree d("d");
  // There is no slot to fill, so `d` must not be adopted; the root would otherwise delete an
  // object on the stack.
  s.root.replaceBranch(&stranger, &d);
  EXPECT_EQ(nullptr, d.parent());
  EXPECT_EQ(2, s.root.branches());
}

TEST(TreeTest, AttributesAreOrderedAndReadingAddsNothing) {
  Tree t("t");
  t.attribute("b", "2");
  t.attribute("B", "upper");
  t.attribute("neg", -5);
  t.attribute("zero", 0);
  t.attribute("b", "replaced");
  EXPECT_EQ("", t.attribute("missing"));
  EXPECT_EQ(4, t.attributes());
  EXPECT_EQ("replaced", t.attribute("b"));
  EXPECT_EQ("-5", t.attribute("neg"));
  EXPECT_EQ("0", t.attribute("zero"));
  // Upper case sorts before lower case, so "B" comes ahead of "b", and the second value set for
  // "b" replaced the first without adding an entry.
  EXPECT_EQ((std::vector<std::string>{"B", "b", "neg", "zero"}), t.allAttributes());
  t.removeAttribute("missing");
  t.removeAttribute("B");
  EXPECT_EQ((std::vector<std::string>{"b", "neg", "zero"}), t.allAttributes());
}

TEST(TreeTest, TagsKeepOrderWithoutDuplicates) {
  Tree t("t");
  // Six calls leave four tags: the second "b" and the second "" are dropped, while "A" differs
  // from "a" by case.
  for (const char* tag : {"b", "a", "b", "", "A", ""}) t.tag(tag);
  EXPECT_EQ((std::vector<std::string>{"b", "a", "", "A"}), t.allTags());
  EXPECT_EQ(4, t.tags());
  EXPECT_TRUE(t.hasTag(""));
  EXPECT_TRUE(t.hasTag("A"));
  EXPECT_FALSE(t.hasTag("B"));
}

TEST(TreeTest, EnumerateIsPostOrderAndAppends) {
  Sample s;
  // Starts with an entry already in the list, which must survive in front because enumerate()
  // appends and leaves out its own node.
  std::vector<Tree*> all{&s.root};
  s.root.enumerate(all);
  EXPECT_EQ((std::vector<std::string>{"root", "x", "a1", "a2", "a", "b"}), names(all));
  EXPECT_EQ(6, s.root.count());
  EXPECT_EQ(1, s.b->count());
}

TEST(TreeTest, FindFollowsTheFirstBranchOfEachName) {
  Sample s;
  // A second branch named "a", added after the first, so that a path through "a" must not reach
  // what only the twin holds.
  Tree* twin = new Tree("a");
  twin->addBranch(new Tree("only-in-twin"));
  s.root.addBranch(twin);
  Tree* x = s.a1->operator[](0);
  struct Case {
    const char* path;
    Tree* expected;
  };
  const Case cases[] = {
      {"root", &s.root},      {"root/a", s.a},          {"root/a/a1/x", x},
      {"root/b", s.b},        {"root/a/a2", s.a2},      {"root/a/only-in-twin", nullptr},
      {"root/a/a1/x/y", nullptr}, {"root/", nullptr},   {"/root", nullptr},
      {"", nullptr},          {"Root", nullptr},        {"root/c", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, s.root.find(c.path)) << c.path;
}

TEST(TreeTest, CannotBeCopied) {
  Tree t("t");
  t.tag("kept");
  EXPECT_EQ("Unimplemented Tree::Tree (Tree&)", thrownText([&] { Tree copy(t); }));
  Tree other("other");
  EXPECT_EQ("Unimplemented Tree::operator= ()", thrownText([&] { other = t; }));
  // The failed assignment must leave the target with its own name and without the tag of the
  // source.
  EXPECT_EQ("other", other.name());
  EXPECT_EQ(0, other.tags());
}

// Every walk must cope with a chain far deeper than any stack would allow
// for one frame per level.
TEST(TreeTest, DeepChainIsCountedListedAndDestroyed) {
  const int depth = 1000000;
  Tree* root = new Tree("root");
  Tree* tip = root;
  for (int i = 0; i < depth; ++i) {
    Tree* next = new Tree("n");
    tip->addBranch(next);
    tip = next;
  }
  // The chain has one node per step plus the root.
  EXPECT_EQ(depth + 1, root->count());
  std::vector<Tree*> all;
  root->enumerate(all);
  ASSERT_EQ(static_cast<size_t>(depth), all.size());
  // In post-order the deepest node comes first and the root's only branch last.
  EXPECT_EQ(tip, all.front());
  EXPECT_EQ((*root)[0], all.back());
  delete root;
}

TEST(TreeTest, DumpShowsNodesIndentedWithAttributesAndTags) {
  Tree root("x");
  Tree* child = new Tree("c");
  child->attribute("k", "v");
  // Set after "k" but expected before it, since attributes print in name order.
  child->attribute("a", 1);
  child->tag("");
  child->tag("t1");
  child->tag("t2");
  Tree* empty = new Tree("e");
  empty->tag("");
  Tree* grandchild = new Tree("g");
  root.addBranch(child);
  root.addBranch(empty);
  child->addBranch(grandchild);

  testing::internal::CaptureStdout();
  root.dump();
  std::string out = testing::internal::GetCapturedStdout();
  // The grandchild's line comes before that of "e", because a branch is printed with its whole
  // subtree before its next sibling. The node "e" shows no tag part, as its one tag is empty.
  EXPECT_EQ("Tree (4 nodes)\n"
            "  " + address(&root) + " \033[1mx\033[0m\n"
            "    " + address(child) + " \033[1mc\033[0m a='\033[33m1\033[0m' k='\033[33mv\033[0m'"
            " \033[32mt1 t2\033[0m\n"
            "      " + address(grandchild) + " \033[1mg\033[0m\n"
            "    " + address(empty) + " \033[1me\033[0m\n",
            out);
}

}  // namespace
