// A Path that can be created, removed and measured, and whole-file reading,
// writing and appending by name.
//
// The read operations open the name exactly as given; create, write, append
// and remove by name expand "~" first.  Nothing here throws.
#ifndef PLOVIK_FILE_H
#define PLOVIK_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Path.h"

class File : public Path {
 public:
  File();
  File(const Path& other);
  File(const File& other);
  File(const std::string& in);
  File& operator=(const File& other);
  virtual ~File();

  // Creates an empty file, or empties an existing one.
  virtual bool create();
  virtual bool remove();
  // st_mode, or 0 when the file cannot be examined.
  virtual mode_t mode();
  // Bytes, or 0 when the file cannot be examined.
  virtual size_t size() const;

  static bool create(const std::string& name);

  // Every line followed by "\n", also a last line that lacked one; "" when
  // the file cannot be opened.
  static std::string read(const std::string& name);
  // `contents` is replaced by the text read(name) gives.
  static bool read(const std::string& name, std::string& contents);
  // `lines` is replaced by the file's lines without their line feeds.
  static bool read(const std::string& name, std::vector<std::string>& lines);

  // Each returns true only when every byte reached the file: a failed open,
  // a short write, or a failed flush or close all give false.
  static bool write(const std::string& name, const std::string& contents);
  static bool write(const std::string& name, const std::vector<std::string>& lines,
                    bool addNewlines = true);
  static bool append(const std::string& name, const std::string& contents);
  static bool append(const std::string& name, const std::vector<std::string>& lines,
                     bool addNewlines = true);

  static bool remove(const std::string& name);
};

#endif
