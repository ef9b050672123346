/*
 * Follows a Config from its built-in default text through rc files and includes to the getters,
 * the deprecation reports and the files it creates. Two tables list the expected defaults, and the
 * first test compares them with the loaded store in both directions. Tests that need files write
 * them into a scratch directory and name them by absolute path, which includes require. Config
 * reports failures by throwing message texts, so failure() turns a call into a string: "" for
 * success, otherwise the exact message. Where only the syntax matters, parse() is called on an
 * empty store, so that the defaults do not blur the counts.
 */
#include "Config.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Date.h"
#include "testutil.h"

namespace {

// Comes from the password entry of the real user id, not from $HOME, so the environment does not
// change it. The user running the tests must have such an entry.
std::string home() { return getpwuid(getuid())->pw_dir; }

// The message a load or parse throws, or "" when it throws nothing.
template <class F>
std::string failure(F f) {
  return thrownText(f, "");
}

// Every built-in setting with its default, transcribed apart from the
// default text so that a slip in either shows.
const char* const kExpectedDefaults[][2] = {
    {"data.location", "~/.plovik"}, {"locking", "on"}, {"curses", "on"}, {"defaultwidth", "80"},
    {"verbose", "yes"}, {"confirmation", "yes"}, {"echo.command", "yes"},
    {"annotations", "full"}, {"next", "2"}, {"bulk", "2"},
    {"nag", "You have higher priority tasks."}, {"search.case.sensitive", "yes"},
    {"active.indicator", "*"}, {"tag.indicator", "+"}, {"recurrence.indicator", "R"},
    {"recurrence.limit", "1"}, {"undo.style", "side"}, {"merge.autopush", "ask"},
    {"dateformat", "m/d/Y"}, {"dateformat.holiday", "YMD"}, {"dateformat.report", "m/d/Y"},
    {"dateformat.annotation", "m/d/Y"}, {"weekstart", "Sunday"}, {"displayweeknumber", "yes"},
    {"due", "7"}, {"calendar.legend", "yes"}, {"calendar.details", "sparse"},
    {"calendar.details.report", "list"}, {"calendar.holidays", "none"}, {"journal.time", "no"},
    {"journal.time.start.annotation", "Started task"},
    {"journal.time.stop.annotation", "Stopped task"},
    {"urgency.next.coefficient", "10.0"}, {"urgency.blocking.coefficient", "9.0"},
    {"urgency.blocked.coefficient", "8.0"}, {"urgency.due.coefficient", "7.0"},
    {"urgency.priority.coefficient", "6.0"}, {"urgency.waiting.coefficient", "5.0"},
    {"urgency.active.coefficient", "4.0"}, {"urgency.project.coefficient", "3.0"},
    {"urgency.tags.coefficient", "2.0"}, {"urgency.annotations.coefficient", "1.0"},
    {"color", "on"}, {"color.header", "color3"}, {"color.footnote", "color3"},
    {"color.debug", "color3"}, {"color.alternate", "on color233"},
    {"color.summary.bar", "on rgb141"}, {"color.summary.background", "on color0"},
    {"color.history.add", "color0 on rgb500"}, {"color.history.done", "color0 on rgb050"},
    {"color.history.delete", "color0 on rgb550"}, {"color.undo.before", "color1"},
    {"color.undo.after", "color2"}, {"color.calendar.today", "color15 on rgb013"},
    {"color.calendar.due", "color0 on color1"}, {"color.calendar.due.today", "color15 on color1"},
    {"color.calendar.overdue", "color0 on color9"}, {"color.calendar.weekend", "color235"},
    {"color.calendar.holiday", "color0 on color11"}, {"color.calendar.weeknumber", "rgb013"},
    {"color.recurring", "rgb013"}, {"color.overdue", "color9"}, {"color.due.today", "rgb400"},
    {"color.due", "color1"}, {"color.active", "rgb555 on rgb410"}, {"color.pri.none", ""},
    {"color.pri.H", "rgb255"}, {"color.pri.M", "rgb250"}, {"color.pri.L", "rgb245"},
    {"color.tagged", "rgb031"}, {"color.blocked", "black on white"},
    {"rule.precedence.color",
     "due.today,active,blocked,overdue,due,keyword,project,tag,recurring,pri,tagged"},
    {"default.command", "list"}, {"_forcecolor", "no"}, {"blanklines", "true"},
    {"complete.all.projects", "no"}, {"complete.all.tags", "no"}, {"list.all.projects", "no"},
    {"list.all.tags", "no"}, {"debug", "no"}, {"hooks", "off"}, {"fontunderline", "yes"},
    {"shell.prompt", "plovik>"}, {"export.ical.class", "PRIVATE"}, {"alias.rm", "delete"},
    {"alias.history", "history.monthly"}, {"alias.ghistory", "ghistory.monthly"},
    {"alias.export", "export.yaml"}, {"alias.export.vcalendar", "export.ical"},
};

// name, description, columns, labels, sort, filter
const char* const kExpectedReports[][6] = {
    {"long", "Lists all task, all data, matching the specified criteria",
     "id,project,priority,entry,start,due,recur,countdown,age,depends,tags,description",
     "ID,Project,Pri,Added,Started,Due,Recur,Countdown,Age,Deps,Tags,Description",
     "due+,priority-,project+", "status:pending"},
    {"list", "Lists all tasks matching the specified criteria",
     "id,project,priority,due,active,age,description", "ID,Project,Pri,Due,Active,Age,Description",
     "due+,priority-,active-,project+", "status:pending"},
    {"ls", "Minimal listing of all tasks matching the specified criteria",
     "id,project,priority,description", "ID,Project,Pri,Description", "priority-,project+",
     "status:pending"},
    {"minimal", "A really minimal listing", "id,project,description", "ID,Project,Description",
     "project+,description+", "status:pending"},
    {"newest", "Shows the newest tasks", "id,project,priority,due,active,age,description",
     "ID,Project,Pri,Due,Active,Age,Description", "id-", "status:pending limit:10"},
    {"oldest", "Shows the oldest tasks", "id,project,priority,due,active,age,description",
     "ID,Project,Pri,Due,Active,Age,Description", "id+", "status:pending limit:10"},
    {"overdue", "Lists overdue tasks matching the specified criteria",
     "id,project,priority,due,active,age,description", "ID,Project,Pri,Due,Active,Age,Description",
     "due+,priority-,active-,project+", "status:pending due.before:now"},
    {"active", "Lists active tasks matching the specified criteria",
     "id,project,priority,due,active,age,description", "ID,Project,Pri,Due,Active,Age,Description",
     "due+,priority-,project+", "status:pending start.any:"},
    {"completed", "Lists completed tasks matching the specified criteria",
     "end,project,priority,age,description", "Complete,Project,Pri,Age,Description",
     "end+,priority-,project+", "status:completed"},
    {"recurring", "Lists recurring tasks matching the specified criteria",
     "id,project,priority,due,recur,active,age,description",
     "ID,Project,Pri,Due,Recur,Active,Age,Description", "due+,priority-,active-,project+",
     "status:pending parent.any:"},
    {"waiting", "Lists all waiting tasks matching the specified criteria",
     "id,project,priority,wait,age,description", "ID,Project,Pri,Wait,Age,Description",
     "wait+,priority-,project+", "status:waiting"},
    {"all", "Lists all tasks matching the specified criteria",
     "id,project,priority,due,end,active,age,description",
     "ID,Project,Pri,Due,Completed,Active,Age,Description",
     "project+,due+,end+,priority-,active-,description+", "status.not:deleted"},
    {"next", "Lists the most urgent tasks", "id,project,priority,due,active,age,description",
     "ID,Project,Pri,Due,Active,Age,Description", "due+,priority-,active-,project+",
     "status:pending limit:page depends.none:"},
    {"blocked", "Lists all tasks matching the specified criteria",
     "id,depends,project,priority,due,active,age,description",
     "ID,Deps,Project,Pri,Due,Active,Age,Description", "due+,priority-,active-,project+",
     "status:pending depends.any:"},
};

// The rc file is empty, so what the store holds afterwards can only be the defaults that a
// first-level load applies.
TEST(ConfigDefaults, EverySettingHasItsValue) {
  ScopedTempDir dir;
  writeTextFile(dir.file("rc"), "");
  Config config;
  config.load(dir.file("rc"));

  std::map<std::string, std::string> expected;
  for (const auto& entry : kExpectedDefaults) expected[entry[0]] = entry[1];
  // In the order of the columns of kExpectedReports after the name, so field i belongs to column i
  // + 1.
  const char* const fields[] = {"description", "columns", "labels", "sort", "filter"};
  for (const auto& report : kExpectedReports)
    for (int i = 0; i < 5; ++i)
      expected[std::string("report.") + report[0] + "." + fields[i]] = report[i + 1];

  // 90 plain settings and 14 reports of 5 fields each make 160. A key listed twice in the tables
  // would merge in the map and show here as a lower count.
  ASSERT_EQ(160u, expected.size());
  // This direction finds settings the tables do not know and values that differ; the loop after it
  // finds settings that are missing from the store.
  for (const auto& entry : config) {
    auto it = expected.find(entry.first);
    if (it == expected.end())
      ADD_FAILURE() << "unexpected setting " << entry.first;
    else
      EXPECT_EQ(it->second, entry.second) << entry.first;
  }
  for (const auto& entry : expected) EXPECT_EQ(1u, config.count(entry.first)) << entry.first;

  std::vector<std::string> keys;
  config.all(keys);
  EXPECT_EQ(160u, keys.size());

  // The commented examples set nothing; reading one adds it empty.
  EXPECT_EQ("", config.get("editor"));
  // get() goes through operator[], which inserts the key. The two keys below are looked up with
  // count() alone and therefore stay absent.
  EXPECT_EQ(1u, config.count("editor"));
  EXPECT_EQ(0u, config.count("shadow.file"));
  EXPECT_EQ(0u, config.count("locale"));
}

TEST(ConfigDefaults, TextLayout) {
  const std::string& text = Config::defaults;
  // Pins the number of lines, so a line added to or dropped from the default text must be matched
  // here.
  EXPECT_EQ(300, std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ("\n\n", text.substr(text.size() - 2));

  // createDefaultRC copies up to the one "data.location=", the first setting.
  auto marker = text.find("data.location=");
  // The substr and rfind calls below work from this position, so the test stops if it is not
  // found.
  ASSERT_NE(std::string::npos, marker);
  EXPECT_EQ(std::string::npos, text.find("data.location=", marker + 1));
  // The character at marker - 1 is the newline ending the heading. Searching back from marker - 2
  // skips it and finds the newline before the heading; nine characters from there span "\n#
  // Files\n".
  EXPECT_EQ("\n# Files\n", text.substr(text.rfind('\n', marker - 2), 9));
  EXPECT_EQ(0, text.compare(0, 8, "# plovik"));
  EXPECT_NE(std::string::npos, text.find("plovik show"));

  int examples = 0;
  std::string::size_type pos = 0;
  while ((pos = text.find("\n#", pos)) != std::string::npos) {
    // Steps from the newline onto the "#". This also moves the next search forward, without which
    // the loop would find the same line again.
    ++pos;
    auto end = text.find('\n', pos);
    std::string line = text.substr(pos + 1, end - pos - 1);
    // A commented-out setting has no blank after its "#", as in "#key=value". Prose comments start
    // with "# " and are not counted, even if they contain "=".
    if (!line.empty() && line[0] != ' ' && line.find('=') != std::string::npos) ++examples;
  }
  EXPECT_EQ(55, examples);

  // Every report has its comment heading.
  for (const auto& report : kExpectedReports)
    EXPECT_NE(std::string::npos, text.find(std::string("\n# plovik ") + report[0] + "\n"))
        << report[0];
}

TEST(ConfigDefaults, ShadowFileExampleStaysOutOfTmp) {
  // A fixed name in /tmp lets another local user plant a link there.
  const std::string& text = Config::defaults;
  auto example = text.find("\n#shadow.file=");
  ASSERT_NE(std::string::npos, example);
  // Leaves out the newline at each end: the line starts at example + 1 and its length is the
  // distance to the next newline.
  std::string line = text.substr(example + 1, text.find('\n', example + 1) - example - 1);
  EXPECT_EQ(0u, line.find("#shadow.file=~/.plovik/")) << line;
  EXPECT_EQ(std::string::npos, text.find("/tmp"));
}

// Keys in the rc file replace defaults, other defaults stay, and a key that no default names is
// accepted as well.
TEST(ConfigLoad, RcFileLayersOverDefaults) {
  ScopedTempDir dir;
  writeTextFile(dir.file("rc"), "color=off\nreport.list.sort=id+\nmine=1\n");
  Config config;
  config.load(dir.file("rc"));
  EXPECT_EQ("off", config.get("color"));
  EXPECT_EQ("id+", config.get("report.list.sort"));
  // Settings are replaced key by key: changing a report's sort leaves its filter alone.
  EXPECT_EQ("status:pending", config.get("report.list.filter"));
  EXPECT_EQ("1", config.get("mine"));
  EXPECT_EQ(dir.file("rc"), config.original_file.data);

  // A second load applies the defaults again before the file.
  config.set("defaultwidth", "99");
  config.load(dir.file("rc"));
  // The value from set() is gone because a first-level load parses the defaults again. Overrides
  // therefore have to be set after the load, not before it.
  EXPECT_EQ("80", config.get("defaultwidth"));
  EXPECT_EQ("off", config.get("color"));
}

TEST(ConfigLoad, MissingOrEmptyRcFileGivesDefaults) {
  ScopedTempDir dir;
  writeTextFile(dir.file("empty"), "");
  // The third name is the scratch directory itself: an rc file that yields no text is accepted at
  // the first level, while the same path as an include is refused.
  for (const std::string& rc : {dir.file("missing"), dir.file("empty"), dir.path()}) {
    Config config;
    EXPECT_EQ("", failure([&] { config.load(rc); })) << rc;
    EXPECT_EQ("on", config.get("color")) << rc;
    // The name is stored before the file is read, so it is known even when nothing could be read.
    EXPECT_EQ(rc, config.original_file.data);
  }
}

TEST(ConfigLoad, RcFileNameIsHomeExpanded) {
  // Reach the scratch file through "~" without touching the home directory:
  // climb from the home directory to the root, then down again.
  ScopedTempDir dir;
  writeTextFile(dir.file("alt.rc"), "color=off\n");
  std::string climb = "~";
  // One "/.." for each slash: a home of "/home/me" has two, and "~/../.." is then the root. The
  // absolute path of the scratch file is appended to that.
  for (char c : home())
    if (c == '/') climb += "/..";
  const std::string name = climb + dir.file("alt.rc");

  Config config;
  config.load(name);
  EXPECT_EQ("off", config.get("color"));
  EXPECT_EQ(Path::expand(name), config.original_file.data);
  // The stored name no longer begins with "~", so later users of original_file need not expand it.
  EXPECT_EQ('/', config.original_file.data[0]);
}

TEST(ConfigLoad, ConstructorAndClear) {
  ScopedTempDir dir;
  writeTextFile(dir.file("rc"), "color=off\n");
  Config config(dir.file("rc"));
  EXPECT_EQ("off", config.get("color"));
  EXPECT_EQ("80", config.get("defaultwidth"));

  // Clearing removes the defaults too, not only what the file had set; the store stays empty until
  // something fills it again.
  config.clear();
  EXPECT_TRUE(config.empty());
  EXPECT_EQ(dir.file("rc"), config.original_file.data);

  config.setDefaults();
  EXPECT_EQ("on", config.get("color"));
  // A default-constructed store holds nothing, not even the defaults; those come with
  // setDefaults(), a first-level load or the constructor that takes a file.
  EXPECT_EQ(0u, Config().size());
}

TEST(ConfigParse, LineSyntax) {
  // The first "=" splits the line, so later ones belong to the value. "#" cuts the line wherever
  // it stands, even inside a value. Only blanks and tabs are trimmed, which is why quotes and a
  // carriage return stay.
  struct {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"  key  =  a = b  # note", "key", "a = b"},
      {"\tkey\t=\tv\t", "key", "v"},
      {"key=", "key", ""},
      {"key=a#b", "key", "a"},
      {"=x", "", "x"},
      {"key=\"quoted\"", "key", "\"quoted\""},
      {"nag=inner  blanks stay", "nag", "inner  blanks stay"},
      {"crlf=v\r", "crlf", "v\r"},
  };
  for (const auto& c : cases) {
    Config config;
    config.parse(c.line);
    // The store began empty, so a size of 1 shows that the line gave exactly one entry, even when
    // its key is "".
    EXPECT_EQ(1u, config.size()) << c.line;
    EXPECT_EQ(c.value, config.get(c.key)) << c.line;
  }

  Config config;
  // Blank and comment-only lines are skipped, and the second "a" overwrites the first, because
  // entries are set with insert_or_assign.
  config.parse("\n   \n# only a comment\n\t# another\na=1\na=2\n");
  EXPECT_EQ(1u, config.size());
  EXPECT_EQ("2", config.get("a"));
  config.parse("");
  EXPECT_EQ(1u, config.size());
}

TEST(ConfigParse, FailuresNameTheLine) {
  ScopedTempDir dir;
  // A lone carriage return survives trimming and has no "=", so it counts as malformed. A bare
  // "include" leaves an empty path, which fails the test for an absolute path before any file is
  // looked for.
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"xyz", "Malformed entry 'xyz'."},
      {"  xyz  # why", "Malformed entry 'xyz'."},
      {"\r", "Malformed entry '\r'."},
      {"include relative.rc", "Can only include files with absolute paths, not 'relative.rc'"},
      {"include", "Can only include files with absolute paths, not ''"},
      {"include " + dir.file("missing"), "Could not read include file '" + dir.file("missing") + "'."},
      {"include ~/no-such-file-plovik", "Could not read include file '" + home() + "/no-such-file-plovik'."},
  };
  for (const auto& c : cases) {
    Config config;
    // The bad line stands between two good ones, to show how far parsing got when it threw.
    EXPECT_EQ(c.message, failure([&] { config.parse("before=1\n" + c.text + "\nafter=1\n"); }))
        << c.text;
    // What came before stays; nothing after is applied.
    EXPECT_EQ(1u, config.count("before"));
    EXPECT_EQ(0u, config.count("after"));
  }

  // A malformed rc file fails its load too.
  writeTextFile(dir.file("rc"), "color=off\r\n\r\n");
  Config config;
  EXPECT_EQ("Malformed entry '\r'.", failure([&] { config.load(dir.file("rc")); }));
  EXPECT_EQ("off\r", config.get("color"));
}

TEST(ConfigInclude, AppliesAtItsLine) {
  ScopedTempDir dir;
  writeTextFile(dir.file("inc"), "above=inc\nbelow=inc\nonly=inc\n");
  // The include stands between two settings that the included file also sets. It is parsed on the
  // spot, so it overrides the one above and is overridden by the one below. Its trailing comment
  // is cut off before the path is taken.
  writeTextFile(dir.file("rc"),
                "above=rc\ninclude " + dir.file("inc") + "  # comment\nbelow=rc\n");
  Config config;
  config.load(dir.file("rc"));
  EXPECT_EQ("inc", config.get("above"));
  EXPECT_EQ("rc", config.get("below"));
  EXPECT_EQ("inc", config.get("only"));
  // Included files do not become the rc file.
  EXPECT_EQ(dir.file("rc"), config.original_file.data);
}

// The rc file counts as level 1, so f10 is loaded at level 10, the deepest that load() allows.
TEST(ConfigInclude, TenLevelsAtMost) {
  ScopedTempDir dir;
  // f1 (the rc file) includes f2, ..., f9 includes f10.
  for (int i = 1; i <= 10; ++i) {
    std::string text = "level" + std::to_string(i) + "=yes\n";
    // The last file has no include, which ends the chain exactly at the limit.
    if (i < 10) text += "include " + dir.file("f" + std::to_string(i + 1)) + "\n";
    writeTextFile(dir.file("f" + std::to_string(i)), text);
  }
  Config config;
  EXPECT_EQ("", failure([&] { config.load(dir.file("f1")); }));
  EXPECT_EQ("yes", config.get("level10"));

  const std::string nested =
      "Configuration file nested to more than 10 levels deep - this has to be a mistake.";
  writeTextFile(dir.file("f11"), "level11=yes\n");
  // Rewriting f10 lengthens the chain by one. f11 would be level 11, and load() throws before
  // opening it, so its setting never arrives.
  writeTextFile(dir.file("f10"), "include " + dir.file("f11") + "\n");
  EXPECT_EQ(nested, failure([&] { config.load(dir.file("f1")); }));
  EXPECT_EQ(0u, config.count("level11"));

  // There is no separate check for cycles: a file that includes itself is read again at each level
  // until the same limit stops it.
  writeTextFile(dir.file("self"), "include " + dir.file("self") + "\n");
  EXPECT_EQ(nested, failure([&] { config.load(dir.file("self")); }));
}

// Only a regular file is read (through a link too): a directory, a device
// that never ends and a pipe that never answers are refused, nothing read.
TEST(ConfigInclude, OnlyRegularFilesAreRead) {
  ScopedTempDir dir;
  writeTextFile(dir.file("inc"), "linked=yes\n");
  // One link leads to a regular file and one to a directory. Opening follows links and the type
  // test looks at the opened file, so the first is accepted and the second refused.
  ASSERT_EQ(0, symlink(dir.file("inc").c_str(), dir.file("link").c_str()));
  ASSERT_EQ(0, symlink(dir.path().c_str(), dir.file("dirlink").c_str()));
  // Nobody writes to this pipe. The include is opened with O_NONBLOCK, so the open returns at once
  // and the type test can refuse it; a blocking open would hang the test here.
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  for (const std::string& path :
       {dir.path(), dir.file("dirlink"), std::string("/dev/zero"), dir.file("fifo")}) {
    // The settings around the include show that the refusal stops the load at that line and keeps
    // what came before.
    writeTextFile(dir.file("rc"), "before=1\ninclude " + path + "\nafter=1\n");
    Config config;
    EXPECT_EQ("Could not read include file '" + path + "'.",
              failure([&] { config.load(dir.file("rc")); }));
    EXPECT_EQ(1u, config.count("before")) << path;
    EXPECT_EQ(0u, config.count("after")) << path;
  }

  writeTextFile(dir.file("rc"), "include " + dir.file("link") + "\n");
  Config config;
  EXPECT_EQ("", failure([&] { config.load(dir.file("rc")); }));
  EXPECT_EQ("yes", config.get("linked"));
}

TEST(ConfigGetters, ReadValuesWhenAsked) {
  Config config;
  // Case does not matter for truth values, but the whole value must match a listed word: "2",
  // "truee" and an empty value are false.
  config.parse("yes1=Yes\nyes2=ON\nyes3=Enabled\nyes4=+\nyes5=t\nyes6=1\nyes7=y\n"
               "no1=no\nno2=off\nno3=2\nno4=\nno5=truee\n"
               "int1=12abc\nint2=abc\nint3=  -7\nreal1=2.5x\nreal2=x\n");
  for (const char* key : {"yes1", "yes2", "yes3", "yes4", "yes5", "yes6", "yes7"})
    EXPECT_TRUE(config.getBoolean(key)) << key;
  for (const char* key : {"no1", "no2", "no3", "no4", "no5"})
    EXPECT_FALSE(config.getBoolean(key)) << key;
  // Numbers are read from the start of the value up to the first character that does not fit, so
  // "12abc" gives 12 and "abc" gives 0.
  EXPECT_EQ(12, config.getInteger("int1"));
  EXPECT_EQ(0, config.getInteger("int2"));
  // The blanks in front of -7 were already trimmed by parse().
  EXPECT_EQ(-7, config.getInteger("int3"));
  EXPECT_DOUBLE_EQ(2.5, config.getReal("real1"));
  EXPECT_DOUBLE_EQ(0.0, config.getReal("real2"));

  // Only get adds a missing key.
  const size_t size = config.size();
  EXPECT_FALSE(config.getBoolean("nosuchkey2"));
  EXPECT_EQ(0, config.getInteger("nosuchkey3"));
  EXPECT_DOUBLE_EQ(0.0, config.getReal("nosuchkey4"));
  EXPECT_EQ(size, config.size());
  EXPECT_EQ("", config.get("nosuchkey"));
  std::vector<std::string> keys = {"kept"};
  config.all(keys);
  // "kept", the entries counted in `size` and the "nosuchkey" that get() has just added.
  EXPECT_EQ(size + 2, keys.size());
  EXPECT_EQ("kept", keys[0]);
  EXPECT_TRUE(std::find(keys.begin(), keys.end(), "nosuchkey") != keys.end());
  // Skips "kept", which all() did not write; the keys after it follow the order of the map.
  EXPECT_TRUE(std::is_sorted(keys.begin() + 1, keys.end()));
}

TEST(ConfigGetters, SetWritesNumbers) {
  Config config;
  config.set("a", "x");
  // The second set() replaces the first value instead of adding to it.
  config.set("a", "y");
  config.set("i", -42);
  config.set("d", 2.5);
  EXPECT_EQ("y", config.get("a"));
  EXPECT_EQ("-42", config.get("i"));
  // Doubles are written with "%f", hence six decimals whatever the value.
  EXPECT_EQ("2.500000", config.get("d"));
  config.set("big", 1e300);
  // 301 digits, the point and six decimals make 308 characters, which fit into the 512 bytes that
  // set() formats into.
  EXPECT_EQ(308u, config.get("big").size());
}

TEST(ConfigReports, DeprecatedColors) {
  Config config;
  // The report needs "color." somewhere in the key and an underscore in the value. "xcolor.y"
  // therefore counts, while "other" fails on its key and "color.ok" on its value.
  config.parse("color.due=bold_red\ncolor=on\nxcolor.y=a_b\ncolor.ok=red\nother=a_b\n");
  EXPECT_EQ("Your .plovikrc file contains color settings that use deprecated underscores.  "
            "Please check:\n  color.due=bold_red\n  xcolor.y=a_b\n\n",
            config.checkForDeprecatedColor());
  // Without a match the result is empty, with no introduction and no newline.
  EXPECT_EQ("", Config().checkForDeprecatedColor());
}

TEST(ConfigReports, DeprecatedColumns) {
  Config config;
  // The key must begin with "report", which lets "reports.c" in and keeps "xreport.d" out. The
  // match in the value may stand anywhere in the column list.
  config.parse("report.a.columns=id,entry_time\nreport.b.columns=id\nreports.c=end_time\n"
               "xreport.d=start_time\n");
  // Unlike the colour report, this one names only the keys and leaves out their values.
  EXPECT_EQ("\nYour .plovikrc file contains reports with deprecated columns.  "
            "Please check for entry_time, start_time or end_time in:\n  report.a.columns\n"
            "  reports.c\n\n",
            config.checkForDeprecatedColumns());
  // The leading newline is there even when nothing was found, so the result is not empty as in the
  // colour report.
  EXPECT_EQ("\n", Config().checkForDeprecatedColumns());
}

TEST(ConfigCreate, DefaultRcFile) {
  ScopedTempDir dir;
  // The header carries a date and time, so both the zone and the clock are fixed for the
  // comparison below.
  ScopedTZ tz("UTC");
  Config config;
  {
    ScopedNow now(1262304000 + 3 * 3600 + 4 * 60 + 5);  // 01/01/2010 03:04:05
    config.createDefaultRC(dir.file("rc"), "/some/data");
  }

  const std::string text = readTextFile(dir.file("rc"));
  // The date format writes month and day without leading zeros but the time with them.
  const std::string header = "# [Created by plovik 1.9.3 1/1/2010 03:04:05]\n";
  const std::string marker = "data.location=";
  // Cut from the default text in the same way as createDefaultRC() does it, so that a changed
  // opening comment does not break this test.
  const std::string opening =
      Config::defaults.substr(0, Config::defaults.find(marker) + marker.size());
  EXPECT_EQ(header + opening + "/some/data\n\n# Color theme (uncomment one to use)\n"
                "#include /usr/local/share/doc/plovik/rc/light-16.theme\n"
                "#include /usr/local/share/doc/plovik/rc/light-256.theme\n"
                "#include /usr/local/share/doc/plovik/rc/dark-16.theme\n"
                "#include /usr/local/share/doc/plovik/rc/dark-256.theme\n"
                "#include /usr/local/share/doc/plovik/rc/dark-red-256.theme\n"
                "#include /usr/local/share/doc/plovik/rc/dark-green-256.theme\n"
                "#include /usr/local/share/doc/plovik/rc/dark-blue-256.theme\n\n",
            text);

  // The written file loads cleanly and names the data directory.
  config.load(dir.file("rc"));
  EXPECT_EQ("/some/data", config.get("data.location"));
  // Still 160: the file changes one existing key, and its theme includes are commented out.
  EXPECT_EQ(160u, config.size());

  // The parent directory does not exist, so the file cannot be written.
  const std::string bad = dir.file("missing-dir/rc");
  EXPECT_EQ("Could not write to '" + bad + "'.",
            failure([&] { config.createDefaultRC(bad, "/d"); }));
}

TEST(ConfigCreate, DataDirectoryIsPrivate) {
  ScopedTempDir dir;
  // Under this mask a directory requested with 0777 would become 0755, so a result of 0700 shows
  // that createDefaultData() asked for the private mode itself.
  mode_t old = umask(022);
  Config config;
  config.createDefaultData(dir.file("data"));
  // The mask belongs to the whole process, so it is put back before anything else creates files.
  umask(old);
  EXPECT_TRUE(Path(dir.file("data")).is_directory());
  // Compares only the permission bits and leaves out the rest of the mode.
  EXPECT_EQ(0700u, File(dir.file("data")).mode() & 0777);

  // Something of that name is left as it is; a failed mkdir is silent.
  writeTextFile(dir.file("plain"), "x");
  // createDefaultData() tests only whether the name exists, so a plain file is enough to keep it
  // from creating a directory.
  config.createDefaultData(dir.file("plain"));
  EXPECT_EQ("x", readTextFile(dir.file("plain")));
  // The parents are missing and are not created on the way, as the check for "a" confirms.
  EXPECT_EQ("", failure([&] { config.createDefaultData(dir.file("a/b/c")); }));
  EXPECT_FALSE(Path(dir.file("a")).exists());
}

}  // namespace
