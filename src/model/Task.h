// A task: its attributes plus its number in the working set.  Status, entry
// time, tags, annotations and dependencies are all held as attributes:
//   status      "pending", "completed", "deleted", "recurring" or "waiting"
//   tags        the tags joined by ","
//   depends     the UUIDs of the tasks this one waits for, joined by ","
//   annotation_<epoch>  one attribute per annotation, the text as value
// The line formats: format 4 is read and written; formats 2 and 3 are read;
// format 1 is recognised and refused.  CSV and YAML are export renderings.
#ifndef PLOVIK_TASK_H
#define PLOVIK_TASK_H

#include <string>
#include <vector>

#include "Record.h"

class Task : public Record {
 public:
  enum status { pending, completed, deleted, recurring, waiting };

  Task() = default;
  Task(const Task& other) = default;
  Task(Task&& other) = default;
  Task& operator=(const Task& other) = default;
  Task& operator=(Task&& other) = default;
  ~Task() override;
  // Reads one stored line (see parse); a failure passes to the caller.
  explicit Task(const std::string& line);

  // Same number of attributes and the same values, "uuid" and `id` aside.
  bool operator==(const Task& other) const;

  // Replaces the attributes by those of one stored line, given with or
  // without its newline; format 4 first, then the older forms.  Throws a
  // message text when the line is in no readable form.  `id` is not changed.
  void parse(const std::string& line);

  // The CSV export line (13 fields, newline included) and the YAML block.
  std::string composeCSV() const;
  std::string composeYAML() const;

  static status textToStatus(const std::string& text);
  static std::string statusToText(status s);
  status getStatus() const;
  void setStatus(status s);
  // "entry" becomes the current time in epoch seconds.
  void setEntry();

  // Tags: the entries of "tags" split at "," (empty pieces kept).
  void getTags(std::vector<std::string>& tags) const;
  int getTagCount() const;
  bool hasTag(const std::string& tag) const;
  void addTag(const std::string& tag);
  void addTags(const std::vector<std::string>& tags);
  void removeTag(const std::string& tag);

  // Annotations, in name order.  addAnnotation names the annotation by the
  // current second, or by the next second that no annotation of the task
  // holds yet, so two added within one second are both kept.
  void getAnnotations(std::vector<Att>& annotations) const;
  void setAnnotations(const std::vector<Att>& annotations);
  void addAnnotation(const std::string& description);
  void removeAnnotations();

  // Dependencies.  IDs are looked up in the database (context.tdb).
  // addDependency throws for the task's own ID, an unknown ID, a UUID that
  // is already there, and a dependency that would close a cycle (the new
  // entry then stays in memory).  removeDependency(id) throws for an
  // unknown ID; an absent dependency is no failure.
  void addDependency(int id);
  void removeDependency(const std::string& uuid);
  void removeDependency(int id);
  void getDependencies(std::vector<std::string>& uuids) const;
  // The working-set ID of each dependency, 0 for one without.
  void getDependencies(std::vector<int>& ids) const;

  // Throws the first failed check's message: uuid, entry and a one-line
  // description present; with a due date, until/start/end in order; a valid
  // recurrence.
  void validate() const;

  // The weighted urgency score; reads the urgency.* settings and the pending
  // tasks of the database on every call.  Throws the date parser's message
  // for a due date it cannot read.
  double urgency() const;

  // The number in the working set; 0 when the task has none.
  int id = 0;

 private:
  int determineVersion(const std::string& line) const;
  void legacyParse(const std::string& line);
  void parseFormat2(const std::string& line);
  void parseFormat3(const std::string& line);
};

#endif
