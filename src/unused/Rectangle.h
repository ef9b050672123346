// An integer rectangle: the positions from left up to, not including,
// left + width, and from top up to, not including, top + height.
#ifndef PLOVIK_RECTANGLE_H
#define PLOVIK_RECTANGLE_H

class Rectangle {
 public:
  Rectangle();
  Rectangle(int l, int t, int w, int h);
  Rectangle(const Rectangle&) = default;
  Rectangle& operator=(const Rectangle&) = default;

  bool operator==(const Rectangle& other) const;
  bool operator!=(const Rectangle& other) const;

  // The two share a position; touching edges do not count.
  bool intersects(const Rectangle& other) const;
  // `other` lies within this one, edges included.
  bool contains(const Rectangle& other) const;
  // Not intersecting, and an edge line of one is an edge line of the other
  // (the extents along that line are not compared).
  bool adjacentTo(const Rectangle& other) const;

  int left;
  int top;
  int width;
  int height;
};

#endif
