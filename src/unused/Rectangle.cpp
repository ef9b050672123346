/*
 * Decides equality, overlap, containment and adjacency of rectangles from four edges, two of them
 * stored and two summed by the helpers.
 */
#include "Rectangle.h"

namespace {

// Edges are summed in 64 bits: the same answers wherever the 32-bit sums
// fit, and no overflow where they would not.
long long rightOf(const Rectangle& r) { return static_cast<long long>(r.left) + r.width; }
// The cast comes before the addition: top 2147483647 and height 1 give 2147483648, which a 32-bit
// int cannot hold.
long long bottomOf(const Rectangle& r) { return static_cast<long long>(r.top) + r.height; }

}  // namespace

Rectangle::Rectangle() : left(0), top(0), width(0), height(0) {}

Rectangle::Rectangle(int l, int t, int w, int h) : left(l), top(t), width(w), height(h) {}

bool Rectangle::operator==(const Rectangle& other) const {
  return left == other.left && top == other.top && width == other.width &&
         height == other.height;
}

bool Rectangle::operator!=(const Rectangle& other) const { return !(*this == other); }

bool Rectangle::intersects(const Rectangle& other) const {
  // The comparisons are strict: left 0 and width 2 cover 0 and 1, so another rectangle starting at
  // 2 does not intersect.
  return other.left < rightOf(*this) && left < rightOf(other) && other.top < bottomOf(*this) &&
         top < bottomOf(other);
}

bool Rectangle::contains(const Rectangle& other) const {
  return left <= other.left && rightOf(other) <= rightOf(*this) && top <= other.top &&
         bottomOf(other) <= bottomOf(*this);
}

bool Rectangle::adjacentTo(const Rectangle& other) const {
  if (intersects(other)) return false;
  // Rectangles (0, 0, 2, 2) and (2, 5, 1, 1) are adjacent, as right edge 2 equals left edge 2,
  // though their rows lie apart.
  return bottomOf(*this) == other.top || bottomOf(other) == top || rightOf(*this) == other.left ||
         rightOf(other) == left;
}
