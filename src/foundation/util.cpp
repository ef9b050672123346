#include "util.h"

#include <sys/random.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Ambient.h"
#include "text.h"

namespace {

// One answer line, or false at end of input.  The question is flushed first
// so that it shows before the program waits.
bool readAnswer(const std::string& prompt, std::string& answer) {
  std::cout << prompt << std::flush;
  return static_cast<bool>(std::getline(std::cin, answer));
}

// Shared by the multiple-choice questions: the index of the one option that
// the answer abbreviates, or -1 at end of input.
int choose(const std::string& question, const std::vector<std::string>& options) {
  std::string joined;
  join(joined, "/", options);
  const std::string prompt = question + " (" + joined + ") ";

  std::string answer;
  std::vector<std::string> matches;
  while (readAnswer(prompt, answer)) {
    if (autoComplete(trim(answer, " "), options, matches) == 1)
      return static_cast<int>(std::find(options.begin(), options.end(), matches[0]) -
                              options.begin());
  }
  return -1;
}

}  // namespace

bool confirm(const std::string& question) {
  const std::string prompt = question + " " + messages().get(102, "(y/n)") + " ";
  std::string answer;
  while (readAnswer(prompt, answer)) {
    answer = lowerCase(trim(answer, " "));
    if (answer == "y" || answer == "ye" || answer == "yes") return true;
    if (answer == "n" || answer == "no") return false;
  }
  return false;
}

int confirm3(const std::string& question) {
  static const std::vector<std::string> options = {"Yes", "no", "All"};
  static const int results[] = {1, 0, 2};
  const int choice = choose(question, options);
  return choice < 0 ? 0 : results[choice];
}

int confirm4(const std::string& question) {
  static const std::vector<std::string> options = {"Yes", "no", "All", "quit"};
  static const int results[] = {1, 0, 2, 3};
  const int choice = choose(question, options);
  return choice < 0 ? 0 : results[choice];
}

void delay(float f) {
  struct timeval t;
  t.tv_sec = static_cast<time_t>(f);
  t.tv_usec = static_cast<suseconds_t>((f - static_cast<float>(t.tv_sec)) * 1000000);
  select(0, nullptr, nullptr, nullptr, &t);
}

std::string formatBytes(std::size_t bytes) {
  char formatted[64];
  if (bytes < 995)
    snprintf(formatted, sizeof formatted, "%zu B", bytes);
  else if (bytes < 995000)
    snprintf(formatted, sizeof formatted, "%.1f KiB", bytes / 1000.0);
  else if (bytes < 995000000)
    snprintf(formatted, sizeof formatted, "%.1f MiB", bytes / 1000000.0);
  else
    snprintf(formatted, sizeof formatted, "%.1f GiB", bytes / 1000000000.0);
  return commify(formatted);
}

int autoComplete(const std::string& partial, const std::vector<std::string>& list,
                 std::vector<std::string>& matches) {
  matches.clear();
  if (partial.empty()) return 0;

  for (const auto& item : list) {
    if (item == partial) {
      matches.clear();
      matches.push_back(item);
      return 1;
    }
    if (item.size() >= partial.size() && item.compare(0, partial.size(), partial) == 0)
      matches.push_back(item);
  }
  return static_cast<int>(matches.size());
}

void guess(const std::string& type, const std::vector<std::string>& options,
           std::string& candidate) {
  std::vector<std::string> matches;
  const int count = autoComplete(candidate, options, matches);
  if (count == 1) {
    candidate = matches[0];
  } else if (count > 1) {
    std::sort(matches.begin(), matches.end());
    std::string either;
    join(either, ", ", matches);
    throw std::string("Ambiguous ") + type + " '" + candidate + "' - could be either of " + either;
  } else {
    candidate = "";
  }
}

namespace {

bool kernelRandomBytes(unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t got = getrandom(bytes, count, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

RandomBytes randomBytes = kernelRandomBytes;

// Bytes drawn ahead for the identifiers to come: one call to the kernel
// costs as much as two identifiers' worth of work, and import, duplicate
// and the recurrence pass make many.  A forked child draws its own, or it
// would repeat its parent's identifiers.
unsigned char pool[512];
std::size_t poolUsed = sizeof pool;
pid_t poolOwner = 0;

}  // namespace

RandomBytes setRandomBytes(RandomBytes source) {
  RandomBytes previous = randomBytes;
  randomBytes = source ? source : kernelRandomBytes;
  poolUsed = sizeof pool;
  return previous;
}

std::string uuid() {
  // 32 digits of 4 bits each, nothing fixed: no version or variant digit.
  const std::size_t kBytes = 16;
  if (poolUsed + kBytes > sizeof pool || poolOwner != getpid()) {
    if (!randomBytes(pool, sizeof pool))
      throw std::string("Could not draw a random identifier: ") + strerror(errno) + ".";
    poolUsed = 0;
    poolOwner = getpid();
  }
  const unsigned char* bytes = pool + poolUsed;
  poolUsed += kBytes;
  static const char digits[] = "0123456789abcdef";
  std::string id(36, '-');
  std::size_t nibble = 0;
  for (std::string::size_type i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    const unsigned char byte = bytes[nibble / 2];
    id[i] = digits[nibble % 2 == 0 ? byte >> 4 : byte & 0x0f];
    ++nibble;
  }
  return id;
}
