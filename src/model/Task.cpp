#include "Task.h"

// Placeholder bodies: the behaviour lands in the following commits.
Task::~Task() = default;
Task::Task(const std::string& line) { parse(line); }
bool Task::operator==(const Task&) const { return false; }
void Task::parse(const std::string& line) { Record::parse(line); }
std::string Task::composeCSV() const { return ""; }
std::string Task::composeYAML() const { return ""; }
Task::status Task::textToStatus(const std::string&) { return pending; }
std::string Task::statusToText(status) { return "pending"; }
Task::status Task::getStatus() const { return pending; }
void Task::setStatus(status) {}
void Task::setEntry() {}
void Task::getTags(std::vector<std::string>&) const {}
int Task::getTagCount() const { return 0; }
bool Task::hasTag(const std::string&) const { return false; }
void Task::addTag(const std::string&) {}
void Task::addTags(const std::vector<std::string>&) {}
void Task::removeTag(const std::string&) {}
void Task::getAnnotations(std::vector<Att>&) const {}
void Task::setAnnotations(const std::vector<Att>&) {}
void Task::addAnnotation(const std::string&) {}
void Task::removeAnnotations() {}
void Task::addDependency(int) {}
void Task::removeDependency(const std::string&) {}
void Task::removeDependency(int) {}
void Task::getDependencies(std::vector<std::string>&) const {}
void Task::getDependencies(std::vector<int>&) const {}
void Task::validate() const {}
double Task::urgency() const { return 0.0; }
int Task::determineVersion(const std::string&) const { return 0; }
void Task::legacyParse(const std::string&) {}
void Task::parseFormat2(const std::string&) {}
void Task::parseFormat3(const std::string&) {}
