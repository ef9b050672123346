// Runs the execute() of a derived class on its own POSIX thread.
#ifndef PLOVIK_THREAD_H
#define PLOVIK_THREAD_H

#include <pthread.h>

class Thread {
 public:
  Thread();
  // Neither joins, cancels nor detaches a running thread: the object must
  // outlive the thread's run.
  virtual ~Thread();

  // Starts a thread that runs execute(inArg); the result of pthread_create.
  int start(void* inArg);
  // These act on the thread of the last successful start() while it can
  // still be joined; otherwise (before any start, after a failed one, or
  // once it was joined or detached) they do nothing.
  void wait();
  void cancel();
  void detach();
  // The argument given to the last start(); null before one.
  void* arg();

 protected:
  static void* entryPoint(void* inThis);
  virtual void execute(void* arg) = 0;

 private:
  Thread(const Thread&);
  Thread& operator=(const Thread&);

  pthread_t mTID;
  void* mArg;
  // A thread was started and is neither joined nor detached.
  bool mJoinable;
};

#endif
