/*
 * Creates and destroys an empty key map; copying, assigning and loading each throw a std::string
 * naming the method.
 */
#include "Keymap.h"

Keymap::Keymap() = default;

Keymap::Keymap(const Keymap&) { throw std::string("unimplemented Keymap::Keymap"); }

Keymap& Keymap::operator=(const Keymap&) { throw std::string("unimplemented Keymap::operator="); }

Keymap::~Keymap() = default;

void Keymap::load(const std::string&) { throw std::string("unimplemented Keymap::load"); }
