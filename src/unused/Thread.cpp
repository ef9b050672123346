#include "Thread.h"

Thread::Thread() : mTID(), mArg(nullptr), mJoinable(false) {}

Thread::~Thread() {}

int Thread::start(void* inArg) {
  mArg = inArg;
  int result = pthread_create(&mTID, nullptr, entryPoint, this);
  mJoinable = result == 0;
  return result;
}

// A handle that was never filled, or that was already joined or detached,
// must not reach pthread: the call would be undefined.
void Thread::wait() {
  if (!mJoinable) return;
  mJoinable = false;
  pthread_join(mTID, nullptr);
}

void Thread::cancel() {
  if (mJoinable) pthread_cancel(mTID);
}

void Thread::detach() {
  if (!mJoinable) return;
  mJoinable = false;
  pthread_detach(mTID);
}

void* Thread::arg() { return mArg; }

void* Thread::entryPoint(void* inThis) {
  Thread* self = static_cast<Thread*>(inThis);
  self->execute(self->mArg);
  return nullptr;
}
