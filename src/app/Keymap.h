// A key map for a full-screen mode that does not exist yet.  It holds
// nothing; copying it or loading it is refused.
#ifndef PLOVIK_KEYMAP_H
#define PLOVIK_KEYMAP_H

#include <string>

class Keymap {
 public:
  Keymap();
  // Both throw: nothing may copy a key map.
  Keymap(const Keymap& other);
  Keymap& operator=(const Keymap& other);
  ~Keymap();

  // Throws: key maps are never loaded.
  void load(const std::string& file);
};

#endif
