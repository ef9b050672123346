#include "Date.h"

Date::Date() : mT(time(nullptr)) {}
Date::Date(time_t t) : mT(t) {}
Date::Date(int, int, int) : mT(0) {}
Date::Date(int, int, int, int, int, int) : mT(0) {}
Date::Date(const std::string&, const std::string&) : mT(0) {}
Date::~Date() {}

time_t Date::toEpoch() const { return mT; }
void Date::toEpoch(time_t& epoch) const { epoch = mT; }
std::string Date::toEpochString() const { return std::to_string(mT); }
std::string Date::toISO() const { return ""; }
void Date::toMDY(int& m, int& d, int& y) const { m = d = y = 0; }
std::string Date::toString(const std::string&) const { return ""; }
int Date::month() const { return 0; }
int Date::day() const { return 0; }
int Date::year() const { return 0; }
int Date::hour() const { return 0; }
int Date::minute() const { return 0; }
int Date::second() const { return 0; }
int Date::dayOfWeek() const { return 0; }
int Date::weekOfYear(int) const { return 0; }
bool Date::operator==(const Date& o) const { return mT == o.mT; }
bool Date::operator!=(const Date& o) const { return mT != o.mT; }
bool Date::operator<(const Date& o) const { return mT < o.mT; }
bool Date::operator>(const Date& o) const { return mT > o.mT; }
bool Date::operator<=(const Date& o) const { return mT <= o.mT; }
bool Date::operator>=(const Date& o) const { return mT >= o.mT; }
bool Date::sameYear(const Date&) const { return false; }
bool Date::sameMonth(const Date&) const { return false; }
bool Date::sameDay(const Date&) const { return false; }
bool Date::sameHour(const Date&) const { return false; }
Date Date::operator+(time_t delta) const { return Date(mT + delta); }
Date Date::operator-(time_t delta) const { return Date(mT - delta); }
Date& Date::operator+=(time_t delta) { mT += delta; return *this; }
Date& Date::operator-=(time_t delta) { mT -= delta; return *this; }
time_t Date::operator-(const Date& o) const { return mT - o.mT; }
bool Date::valid(const std::string&, const std::string&) { return false; }
bool Date::valid(int, int, int) { return false; }
bool Date::valid(int, int, int, int, int, int) { return false; }
bool Date::leapYear(int) { return false; }
int Date::daysInMonth(int, int) { return 0; }
std::string Date::monthName(int) { return ""; }
std::string Date::dayName(int) { return ""; }
void Date::dayName(int, std::string& name) { name = ""; }
int Date::dayOfWeek(const std::string&) { return -1; }
int Date::monthOfYear(const std::string&) { return -1; }
Date Date::easter(int) { return Date(time_t(0)); }
void Date::setNow(time_t) {}
bool Date::isEpoch(const std::string&) { return false; }
bool Date::isRelativeDate(const std::string&) { return false; }
