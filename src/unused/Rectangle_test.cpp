/*
 * Checks how Rectangle compares, intersects, contains and touches other rectangles. The relations
 * run from one table against a fixed base, and the last test repeats two of them where a right
 * edge passes INT_MAX. The four constructor values behave as a left and top position followed by a
 * width and a height.
 */
#include "Rectangle.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RectangleTest, EqualityComparesAllFourValues) {
  Rectangle r(1, 2, 3, 4);
  EXPECT_TRUE(r == Rectangle(1, 2, 3, 4));
  EXPECT_FALSE(r != Rectangle(1, 2, 3, 4));
  // Each of these differs from r in a single value, so a comparison that skipped that value would
  // fail here.
  for (const Rectangle& other : {Rectangle(0, 2, 3, 4), Rectangle(1, 0, 3, 4),
                                 Rectangle(1, 2, 0, 4), Rectangle(1, 2, 3, 0)}) {
    EXPECT_FALSE(r == other);
    EXPECT_TRUE(r != other);
  }
  EXPECT_TRUE(Rectangle() == Rectangle(0, 0, 0, 0));
  Rectangle copy;
  copy = r;
  EXPECT_TRUE(copy == r);
}

TEST(RectangleTest, IntersectsContainsAndAdjacentTo) {
  struct Case {
    Rectangle other;
    bool intersects, contains, adjacent;
    const char* what;
  };
  // Covers positions 0 to 9 on both axes: a 1 by 1 rectangle at 9 is inside, while one starting at
  // 10 only touches.
  const Rectangle base(0, 0, 10, 10);
  const Case cases[] = {
      {Rectangle(10, 0, 5, 5), false, false, true, "right edge touches"},
      {Rectangle(0, 10, 5, 5), false, false, true, "bottom edge touches"},
      {Rectangle(-5, 0, 5, 5), false, false, true, "left edge touches"},
      {Rectangle(10, 10, 5, 5), false, false, true, "corner"},
      {Rectangle(100, 10, 5, 5), false, false, true, "edge line shared, far apart"},
      {Rectangle(20, 20, 5, 5), false, false, false, "apart"},
      {Rectangle(2, 2, 3, 3), true, true, false, "inside"},
      {Rectangle(0, 0, 10, 10), true, true, false, "itself"},
      {Rectangle(5, 5, 0, 0), true, true, false, "no area, strictly inside"},
      {Rectangle(5, 5, 10, 10), true, false, false, "overlapping"},
      {Rectangle(-1, -1, 12, 12), true, false, false, "around"},
      {Rectangle(9, 9, 1, 1), true, true, false, "last position"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.intersects, base.intersects(c.other)) << c.what;
    // Intersection and adjacency must hold in both directions; containment is one-way.
    EXPECT_EQ(c.intersects, c.other.intersects(base)) << c.what;
    EXPECT_EQ(c.contains, base.contains(c.other)) << c.what;
    EXPECT_EQ(c.adjacent, base.adjacentTo(c.other)) << c.what;
    EXPECT_EQ(c.adjacent, c.other.adjacentTo(base)) << c.what;
  }
  EXPECT_FALSE(Rectangle(2, 2, 3, 3).contains(base));
}

// Edges near the end of the int range must not wrap around.
TEST(RectangleTest, EdgesBeyondTheIntRangeDoNotWrap) {
  // The right edge would be INT_MAX + 5, which as a wrapped int would turn negative and put the
  // edge left of the start.
  Rectangle wide(INT_MAX - 5, 0, 10, 10);
  EXPECT_TRUE(wide.contains(Rectangle(INT_MAX - 1, 0, 1, 1)));
  EXPECT_TRUE(wide.intersects(Rectangle(INT_MAX - 1, 0, 1, 1)));
  EXPECT_FALSE(wide.intersects(Rectangle(0, 0, 10, 10)));
}

}  // namespace
