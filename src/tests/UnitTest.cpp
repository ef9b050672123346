#include "UnitTest.h"

UnitTest::UnitTest() : mPlanned(0), mCounter(0), mPassed(0), mFailed(0), mSkipped(0) {}
UnitTest::UnitTest(int planned) : mPlanned(planned), mCounter(0), mPassed(0), mFailed(0), mSkipped(0) {}
UnitTest::~UnitTest() {}
void UnitTest::plan(int) {}
void UnitTest::planMore(int) {}
void UnitTest::ok(bool, const std::string&) {}
void UnitTest::notok(bool, const std::string&) {}
void UnitTest::is(bool, bool, const std::string&) {}
void UnitTest::is(unsigned long, unsigned long, const std::string&) {}
void UnitTest::is(int, int, const std::string&) {}
void UnitTest::is(double, double, const std::string&) {}
void UnitTest::is(char, char, const std::string&) {}
void UnitTest::is(const std::string&, const std::string&, const std::string&) {}
void UnitTest::is(const char*, const char*, const std::string&) {}
void UnitTest::diag(const std::string&) {}
void UnitTest::pass(const std::string&) {}
void UnitTest::fail(const std::string&) {}
void UnitTest::skip(const std::string&) {}
