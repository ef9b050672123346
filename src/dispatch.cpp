// Dispatch: the command word of the parsed line to the function that
// carries it out.
//
// To wire a command, give it its line in kCommands below (the lines of the
// commands still to come stand there commented out, in dispatch order) and
// include the header that declares its function.  A word without a line
// falls through to the custom reports and then to the short usage.
#include "Context.h"
#include "Timer.h"
#include "calendar.h"
#include "colors.h"
#include "command.h"
#include "completion.h"
#include "config.h"
#include "custom.h"
#include "edit.h"
#include "export.h"
#include "history.h"
#include "import.h"
#include "info.h"
#include "report.h"
#include "shell.h"
#include "stats.h"
#include "sync.h"
#include "timesheet.h"
#include "version.h"

extern Context context;

namespace {

struct Command {
  const char* word;
  // Appends the command's output and returns its status.  Commands that
  // take no output text or give no status are wrapped to this shape.
  int (*run)(std::string& out);
};

const Command kCommands[] = {
    {"projects", handleProjects},
    {"tags", handleTags},
    {"colors", handleColor},
    {"version", handleVersion},
    {"config", handleConfig},
    {"show", handleShow},
    {"help", longUsage},
    {"stats", handleReportStats},
    {"info", handleInfo},
    {"history.monthly", handleReportHistoryMonthly},
    {"history.annual", handleReportHistoryAnnual},
    {"ghistory.monthly", handleReportGHistoryMonthly},
    {"ghistory.annual", handleReportGHistoryAnnual},
    {"summary", handleReportSummary},
    {"calendar", handleReportCalendar},
    {"timesheet", handleReportTimesheet},
    {"add", handleAdd},
    {"log", handleLog},
    {"append", handleAppend},
    {"prepend", handlePrepend},
    {"annotate", handleAnnotate},
    {"denotate", handleDenotate},
    {"done", handleDone},
    {"delete", handleDelete},
    {"start", handleStart},
    {"stop", handleStop},
    {"export.csv", handleExportCSV},
    {"export.ical", handleExportiCal},
    {"export.yaml", handleExportYAML},
    {"import", handleImport},
    {"duplicate", handleDuplicate},
    {"edit", handleEdit},
    {"shell", [](std::string&) { handleShell(); return 0; }},
    {"undo", [](std::string&) { handleUndo(); return 0; }},
    {"merge", [](std::string& out) { context.tdb.gc(); handleMerge(out); return 0; }},
    {"push", [](std::string& out) { handlePush(out); return 0; }},
    {"_projects", handleCompletionProjects},
    {"_tags", handleCompletionTags},
    {"_commands", handleCompletionCommands},
    {"_ids", handleCompletionIDs},
    {"_config", handleCompletionConfig},
    {"_version", handleCompletionVersion},
    {"_urgency", handleUrgency},
};

int usage(std::string& out) {
  context.hooks.trigger("pre-usage-command");
  const int status = shortUsage(out);
  context.hooks.trigger("post-usage-command");
  return status;
}

// A custom report, after garbage collection (none while the shadow file is
// produced: that run only reads).
int runCustomReport(const std::string& name, std::string& out) {
  if (!context.inShadow) context.tdb.gc();
  return handleCustomReport(name, out);
}

}  // namespace

int Context::dispatch(std::string& out) {
  Timer timer("Context::dispatch");
  hooks.trigger("pre-dispatch");

  const std::string word = Cmd::englishWord(cmd.command);
  const Command* found = nullptr;
  for (const auto& command : kCommands)
    if (word == command.word) {
      found = &command;
      break;
    }

  // A shadow file that would overwrite a data file is refused before the
  // command stores anything.
  const bool refreshShadow = cmd.isWriteCommand() && !inShadow;
  if (refreshShadow) checkShadowFile();

  int status;
  if (found) {
    status = found->run(out);
  } else if (cmd.command.empty() && !sequence.empty()) {
    status = handleModify(out);
  } else if (cmd.validCustom(cmd.command)) {
    status = runCustomReport(cmd.command, out);
  } else {
    status = usage(out);
  }

  if (refreshShadow) shadow();

  hooks.trigger("post-dispatch");
  return status;
}
