// The one global context of a program other than plovik itself: a unit test
// or a fuzzing program.  Kept in an archive of its own, so that a program
// links the context (and with it the database and the commands) only when
// its code, or the code it tests, reads it.
#include "Context.h"

Context context;
