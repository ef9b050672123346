#include "Record.h"

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "Ambient.h"

Record::Record(const std::string& input) { parse(input); }

Record::~Record() = default;

void Record::composeF4(std::string& out) const {
  out += '[';
  bool first = true;
  for (const auto& entry : *this) {
    const Att& att = entry.second;
    // A token needs both a name and a value; the empty ones are dropped.
    if (att.name().empty() || att.value().empty()) continue;
    if (!first) out += ' ';
    first = false;
    out += att.name();
    out += ":\"";
    Att::appendEncoded(out, att.value());
    out += '"';
  }
  out += "]\n";
}

std::string Record::composeF4() const {
  std::string out;
  size_t estimate = 3;
  for (const auto& entry : *this) estimate += entry.first.size() + entry.second.value().size() + 4;
  out.reserve(estimate);
  composeF4(out);
  return out;
}

void Record::parse(std::string_view line) { parse(line, nullptr); }

void Record::parse(std::string_view line, bool* composed) {
  // The nodes of what the record held are kept for the tokens read: a
  // record parsed line after line (a report's reading) then neither frees
  // nor allocates one per attribute, and the texts keep their room.  They
  // wait per thread, as few as the largest record held.
  thread_local std::vector<node_type> spare;
  while (!empty()) spare.push_back(extract(begin()));
  if (composed) *composed = false;

  // "[", an inner text without "]", and "]" as the very last character.
  if (line.empty() || line.front() != '[' || line.find(']') != line.size() - 1)
    throw messages().get(111, "Record not recognized as format 4.");
  const char* data = line.data() + 1;
  const size_t size = line.size() - 2;
  if (size == 0) throw messages().get(109, "Empty record in input.");

  // The line is what composeF4 writes for the record when every token is
  // name:"value" with a value that needs no escape and is no escape, the
  // names come in strictly rising order and single blanks part the tokens.
  // A tab or a "[" would come back as an escape, an "&" may be one.
  bool same = composed && !memchr(data, '\t', size) && !memchr(data, '[', size) &&
              !memchr(data, '&', size);

  Att att;
  size_t pos = 0;
  while (pos < size) {
    // The form this program writes, name:"value" with a plain name, is
    // stored straight into its node; anything else goes through the token
    // reader, which reads it the same way and knows every failure.
    const char* name = data + pos;
    const char* nameEnd = name;
    const char* const last = data + size;
    while (nameEnd < last && *nameEnd != ':' && *nameEnd != '.') ++nameEnd;
    const char* close = nullptr;
    if (nameEnd != name && nameEnd + 1 < last && *nameEnd == ':' && nameEnd[1] == '"')
      close = static_cast<const char*>(memchr(nameEnd + 2, '"', last - nameEnd - 2));
    if (close) {
      const char* value = nameEnd + 2;
      const size_t nameLength = static_cast<size_t>(nameEnd - name);
      const size_t valueLength = static_cast<size_t>(close - value);
      // Tokens arrive in name order when this program wrote them, so the
      // end is the right hint; a repeated name replaces the earlier token
      // whole.
      const size_t before = this->size();
      iterator it;
      if (spare.empty()) {
        it = emplace_hint(end(), std::piecewise_construct, std::forward_as_tuple(name, nameLength),
                          std::forward_as_tuple(Att::Stored(), name, nameLength, value,
                                                valueLength));
      } else {
        node_type node = std::move(spare.back());
        spare.pop_back();
        node.key().assign(name, nameLength);
        node.mapped().assignStored(name, nameLength, value, valueLength);
        it = insert(end(), std::move(node));
        // A name already there leaves the node unused.
        if (node) spare.push_back(std::move(node));
      }
      if (this->size() == before) {
        it->second = Att(Att::Stored(), name, nameLength, value, valueLength);
        same = false;
      } else if (same && (valueLength == 0 || std::next(it) != end())) {
        same = false;
      }
      pos = static_cast<size_t>(close + 1 - data);
    } else {
      pos = att.parseToken(data, size, pos, true);
      std::string key = att.name();
      insert_or_assign(end(), std::move(key), std::move(att));
      same = false;
    }
    if (pos < size) {
      if (data[pos] == ' ')
        ++pos;
      else
        same = false;
      // A blank before the closing bracket is not written either.
      if (pos == size) same = false;
    }
  }
  if (composed) *composed = same;
}

bool Record::has(const std::string& name) const { return find(name) != end(); }

std::string Record::get(const std::string& name) const {
  auto it = find(name);
  return it == end() ? std::string() : it->second.value();
}

const std::string& Record::value(const std::string& name) const {
  static const std::string none;
  auto it = find(name);
  return it == end() ? none : it->second.value();
}

int Record::get_int(const std::string& name) const {
  auto it = find(name);
  return it == end() ? 0 : it->second.value_int();
}

unsigned long Record::get_ulong(const std::string& name) const {
  auto it = find(name);
  // strtoul saturates on overflow rather than misbehaving.
  return it == end() ? 0 : strtoul(it->second.value().c_str(), nullptr, 10);
}

void Record::set(const std::string& name, const std::string& value) {
  insert_or_assign(name, Att(name, value));
}

void Record::set(const std::string& name, int value) { set(name, std::to_string(value)); }

void Record::remove(const std::string& name) { erase(name); }

std::vector<Att> Record::all() const {
  std::vector<Att> out;
  out.reserve(size());
  for (const auto& entry : *this) out.push_back(entry.second);
  return out;
}
