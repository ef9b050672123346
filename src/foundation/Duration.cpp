#include "Duration.h"

Duration::Duration() : mSecs(0), mNegative(false) {}
Duration::Duration(time_t input) : mSecs(input < 0 ? -input : input), mNegative(input < 0) {}
Duration::Duration(const std::string& input) : mSecs(0), mNegative(false) { parse(input); }
bool Duration::operator<(const Duration&) const { return false; }
bool Duration::operator>(const Duration&) const { return false; }
Duration::operator time_t() const { return mSecs; }
Duration::operator std::string() const { return ""; }
std::string Duration::format() const { return ""; }
std::string Duration::formatCompact() const { return ""; }
void Duration::parse(const std::string&) {}
bool Duration::negative() const { return mNegative; }
bool Duration::valid(const std::string&) { return false; }
