/*
 * Stores the four integers it is given, or four zeros; the comparisons and tests return constants
 * and read neither rectangle.
 */
#include "Rectangle.h"

Rectangle::Rectangle() : left(0), top(0), width(0), height(0) {}
Rectangle::Rectangle(int l, int t, int w, int h) : left(l), top(t), width(w), height(h) {}
bool Rectangle::operator==(const Rectangle&) const { return false; }
bool Rectangle::operator!=(const Rectangle&) const { return true; }
bool Rectangle::intersects(const Rectangle&) const { return false; }
bool Rectangle::contains(const Rectangle&) const { return false; }
bool Rectangle::adjacentTo(const Rectangle&) const { return false; }
