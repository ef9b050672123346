// The one global context of a benchmark or fuzzing program.
#include "Context.h"

Context context;
