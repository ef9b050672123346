/*
 * start() keeps the caller's pointer for arg() to return and reports 0; nothing here frees it.
 */
#include "Thread.h"

Thread::Thread() : mTID(), mArg(nullptr), mJoinable(false) {}
Thread::~Thread() {}
int Thread::start(void* inArg) { mArg = inArg; return 0; }
void Thread::wait() {}
void Thread::cancel() {}
void Thread::detach() {}
void* Thread::arg() { return mArg; }
void* Thread::entryPoint(void*) { return nullptr; }
