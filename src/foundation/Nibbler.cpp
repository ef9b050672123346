#include "Nibbler.h"

Nibbler::Nibbler() : mLength(0), mCursor(0), mSaved(0) {}
Nibbler::Nibbler(const char* input) : mInput(input), mLength(mInput.size()), mCursor(0), mSaved(0) {}
Nibbler::Nibbler(const std::string& input) : mInput(input), mLength(mInput.size()), mCursor(0), mSaved(0) {}
Nibbler::Nibbler(const Nibbler& other) : mInput(other.mInput), mLength(other.mLength), mCursor(other.mCursor), mSaved(0) {}
Nibbler& Nibbler::operator=(const Nibbler& other) { if (this != &other) { mInput = other.mInput; mLength = other.mLength; mCursor = other.mCursor; } return *this; }
Nibbler::~Nibbler() {}
bool Nibbler::getUntil(char, std::string&) { return false; }
bool Nibbler::getUntil(const std::string&, std::string&) { return false; }
bool Nibbler::getUntilOneOf(const std::string&, std::string&) { return false; }
bool Nibbler::getUntilWS(std::string&) { return false; }
bool Nibbler::getUntilEOL(std::string&) { return false; }
bool Nibbler::getUntilEOS(std::string&) { return false; }
bool Nibbler::getQuoted(char, std::string&, bool, bool) { return false; }
bool Nibbler::getInt(int&) { return false; }
bool Nibbler::getUnsignedInt(int&) { return false; }
bool Nibbler::getLiteral(const std::string&) { return false; }
bool Nibbler::getUntilRx(const std::string&, std::string&) { return false; }
bool Nibbler::getRx(const std::string&, std::string&) { return false; }
bool Nibbler::skip(char) { return false; }
bool Nibbler::skipN(int) { return false; }
bool Nibbler::skipAll(char) { return false; }
bool Nibbler::skipAllOneOf(const std::string&) { return false; }
bool Nibbler::skipWS() { return false; }
bool Nibbler::skipRx(const std::string&) { return false; }
char Nibbler::next() { return '\0'; }
std::string Nibbler::next(int) { return ""; }
void Nibbler::save() { mSaved = mCursor; }
void Nibbler::restore() { mCursor = mSaved; }
bool Nibbler::depleted() { return mCursor >= mLength; }
std::string Nibbler::dump() { return ""; }
bool Nibbler::matchGroup(const std::string&, int&, int&) const { return false; }
