#include "delta.h"

// Placeholder bodies until the context holds the parsed command line.
int deltaDescription(Task&) { return 0; }
int deltaAppend(Task&) { return 0; }
int deltaPrepend(Task&) { return 0; }
int deltaTags(Task&) { return 0; }
int deltaAttributes(Task&) { return 0; }
int deltaSubstitutions(Task&) { return 1; }
