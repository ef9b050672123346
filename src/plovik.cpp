// The entry point of plovik.
#include <iostream>

#include "Context.h"
#include "auto.h"

Context context;

int main(int, char**) {
  std::cout << PACKAGE_STRING << "\n";
  return 0;
}
