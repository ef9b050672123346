#include "Timer.h"

Timer::Timer(const std::string& description) : mDescription(description), mStart() {}
Timer::~Timer() {}
