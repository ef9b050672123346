// The built-in default configuration: every setting has the value given here
// unless the rc file, an included file or an override word changes it.  The
// commented lines are examples that set nothing.
#include "Config.h"

#include "auto.h"

// Builds the default configuration as one string at compile time: two raw literals with
// PACKAGE_URL between them, joined by literal concatenation, so that macro must expand to a string
// literal. Everything between the rc( and )rc marks is data, line breaks and # lines included; a
// C++ comment placed there would become part of the settings. Quotes, backslashes and brackets
// need no escapes, but a closing bracket followed by rc and a quote would end the literal early.
// In each report the labels pair with the columns by position, so change both lists together.
// Being a namespace-scope std::string, it may not be built yet when another file's static
// initializers run.
const std::string Config::defaults = R"rc(# plovik settings, read before your own .plovikrc
# The full list of settings is described at )rc" PACKAGE_URL R"rc(
# A line in your .plovikrc can change a setting in one of three ways:
#   name=value     gives the setting that value instead of the default
#   name=          gives the setting an empty value, so it has no default
#   #name=value    a commented line changes nothing: the default stays
#
# 'plovik show' lists every setting in effect, defaults and yours alike.

# Files
data.location=~/.plovik
locking=on                                   # Lock the data files while they are open

# Terminal
curses=on                                    # Ask the terminal for its width
defaultwidth=80                              # Width to use when the terminal is not asked
#editor=vi                                   # Editor for 'plovik edit'

# Miscellaneous
verbose=yes                                  # Print headers and footnotes
confirmation=yes                             # Ask before deleting and before large changes
echo.command=yes                             # Describe each change as it is made
annotations=full                             # Annotations in reports: full, sparse or none
next=2                                       # How many tasks per project in next report
bulk=2                                       # More tasks than this changed at once asks first
nag=You have higher priority tasks.          # Shown when a lower priority task is worked on
search.case.sensitive=yes                    # Searches tell upper and lower case apart
active.indicator=*                           # Marks an active task
tag.indicator=+                              # Marks a task that has tags
recurrence.indicator=R                       # Marks a recurring task
recurrence.limit=1                           # Future instances of a recurring task kept pending
undo.style=side                              # Undo shows changes side by side or as a diff
merge.autopush=ask                           # Push back after a merge: yes, no or ask

# Dates
dateformat=m/d/Y                             # Dates as you type them and as they are shown
dateformat.holiday=YMD                       # Dates of holiday definitions
dateformat.report=m/d/Y                      # Dates shown in reports
dateformat.annotation=m/d/Y                  # Dates shown with annotations
weekstart=Sunday                             # Sunday or Monday
displayweeknumber=yes                        # Week numbers in the calendar
due=7                                        # Days ahead at which a task counts as due

# Calendar controls
calendar.legend=yes                          # Explain the calendar's colours below it
calendar.details=sparse                      # Tasks with due dates below the calendar: full, sparse or none
calendar.details.report=list                 # Report that lists those tasks
calendar.holidays=none                       # Holidays below the calendar: full, sparse or none
#monthsperline=3                             # Months on one line of the calendar

# Journal controls
journal.time=no                              # Annotate tasks when they are started and stopped
journal.time.start.annotation=Started task   # Text of the start annotation
journal.time.stop.annotation=Stopped task    # Text of the stop annotation

# Urgency Coefficients
urgency.next.coefficient=10.0                # Weight of the tag 'next'
urgency.blocking.coefficient=9.0             # Weight of blocking other tasks
urgency.blocked.coefficient=8.0              # Weight of being blocked
urgency.due.coefficient=7.0                  # Weight of the due date
urgency.priority.coefficient=6.0             # Weight of the priority
urgency.waiting.coefficient=5.0              # Weight of waiting
urgency.active.coefficient=4.0               # Weight of being started
urgency.project.coefficient=3.0              # Weight of having a project
urgency.tags.coefficient=2.0                 # Weight of having tags
urgency.annotations.coefficient=1.0          # Weight of having annotations
#urgency.user.project.foo.coefficient=5.0    # Added to every task of the project 'foo'
#urgency.user.tag.foo.coefficient=5.0        # Added to every task tagged 'foo'

# Color controls
color=on                                     # Use colours in the terminal
color.header=color3                          # Messages before the output
color.footnote=color3                        # Messages after the output
color.debug=color3                           # Diagnostic messages
color.alternate=on color233                  # Every second row of a report
color.summary.bar=on rgb141                  # Done part of the summary bars
color.summary.background=on color0           # Rest of the summary bars
color.history.add=color0 on rgb500           # Added tasks in the graphical histories
color.history.done=color0 on rgb050          # Completed tasks in the graphical histories
color.history.delete=color0 on rgb550        # Deleted tasks in the graphical histories
color.undo.before=color1                     # Values before the change undo reverts
color.undo.after=color2                      # Values after the change undo reverts
color.calendar.today=color15 on rgb013       # Today in the calendar
color.calendar.due=color0 on color1          # Days with due tasks
color.calendar.due.today=color15 on color1   # Today, with due tasks
color.calendar.overdue=color0 on color9      # Days with overdue tasks
color.calendar.weekend=color235              # Saturdays and Sundays
color.calendar.holiday=color0 on color11     # Holidays
color.calendar.weeknumber=rgb013             # Week numbers

# Colors of task rows
color.recurring=rgb013                       # Recurring tasks
color.overdue=color9                         # Tasks past their due date
color.due.today=rgb400                       # Tasks due today
color.due=color1                             # Tasks due soon
color.active=rgb555 on rgb410                # Started tasks
color.pri.none=                              # Tasks without a priority
color.pri.H=rgb255                           # High priority
color.pri.M=rgb250                           # Medium priority
color.pri.L=rgb245                           # Low priority
color.tagged=rgb031                          # Tasks with tags
color.blocked=black on white                 # Tasks that wait on another task
#color.keyword.car=on blue                   # Tasks whose description holds 'car'
#color.project.garden=on green               # Tasks of the project 'garden'
#color.project.none=                         # Tasks without a project
#color.tag.bug=yellow                        # Tasks tagged 'bug'
#color.tag.none=                             # Tasks without tags

# Rule precedence
# The names are the colour rule names without the leading "color." and
# without any trailing value; earlier rules win over later ones.
rule.precedence.color=due.today,active,blocked,overdue,due,keyword,project,tag,recurring,pri,tagged

# Shadow file support
#shadow.file=~/.plovik/shadow.txt            # Kept up to date after every change
#shadow.command=list                         # Report written to the shadow file
#shadow.notify=on                            # Say when the shadow file is rewritten
default.command=list                         # Command run when none is given
#default.project=foo                         # Project of new tasks that name none
#default.priority=M                          # Priority of new tasks that name none
_forcecolor=no                               # Colour even when output is no terminal
blanklines=true                              # Empty lines around reports
complete.all.projects=no                     # Complete project names of finished tasks too
complete.all.tags=no                         # Complete tags of finished tasks too
list.all.projects=no                         # List projects of finished tasks too
list.all.tags=no                             # List tags of finished tasks too
debug=no                                     # Print diagnostic messages
hooks=off                                    # Run hook scripts
fontunderline=yes                            # Underline report headers instead of dashes
shell.prompt=plovik>                         # Prompt of 'plovik shell'

# Import heuristics
# Other names a column heading may use, as a comma-separated list in
# place of the '?':
#import.synonym.bg=?
#import.synonym.description=?
#import.synonym.due=?
#import.synonym.end=?
#import.synonym.entry=?
#import.synonym.fg=?
#import.synonym.id=?
#import.synonym.priority=?
#import.synonym.project=?
#import.synonym.recur=?
#import.synonym.start=?
#import.synonym.status=?
#import.synonym.tags=?
#import.synonym.uuid=?

# Export Controls
export.ical.class=PRIVATE                    # CLASS of every exported VTODO

# Aliases
# Each alias.<word> makes <word> stand for the command in its value.
alias.rm=delete                              # 'rm' stands for 'delete'
alias.history=history.monthly                # The monthly history
alias.ghistory=ghistory.monthly              # The monthly graphical history
alias.export=export.yaml                     # Export as YAML
alias.export.vcalendar=export.ical           # Export as iCalendar

# Custom reports
# A report is made of five settings: report.<name>.description, .columns,
# .labels, .sort and .filter.  The columns may be any of:
#   id, uuid, project, priority, priority_long, entry, start, end, due,
#   countdown, countdown_compact, age, age_compact, active, tags, depends,
#   description_only, description, recur, recurrence_indicator,
#   tag_indicator, wait
# The description is the line shown for the report in the help.  The labels
# head the columns, one for each column, in the same order.  The sort lists
# columns with + for ascending and - for descending, for example
#   due+,priority-,project+
# The filter takes the words of a command line, for example
#   pro:x pri:H +bug limit:10
# and report.<name>.dateformat gives the report a date format of its own.

# plovik long
report.long.description=Lists all task, all data, matching the specified criteria
report.long.columns=id,project,priority,entry,start,due,recur,countdown,age,depends,tags,description
report.long.labels=ID,Project,Pri,Added,Started,Due,Recur,Countdown,Age,Deps,Tags,Description
report.long.sort=due+,priority-,project+
report.long.filter=status:pending
#report.long.dateformat=m/d/Y
#report.long.annotations=full

# plovik list
report.list.description=Lists all tasks matching the specified criteria
report.list.columns=id,project,priority,due,active,age,description
report.list.labels=ID,Project,Pri,Due,Active,Age,Description
report.list.sort=due+,priority-,active-,project+
report.list.filter=status:pending
#report.list.dateformat=m/d/Y
#report.list.annotations=full

# plovik ls
report.ls.description=Minimal listing of all tasks matching the specified criteria
report.ls.columns=id,project,priority,description
report.ls.labels=ID,Project,Pri,Description
report.ls.sort=priority-,project+
report.ls.filter=status:pending
#report.ls.dateformat=m/d/Y
#report.ls.annotations=full

# plovik minimal
report.minimal.description=A really minimal listing
report.minimal.columns=id,project,description
report.minimal.labels=ID,Project,Description
report.minimal.sort=project+,description+
report.minimal.filter=status:pending
#report.minimal.dateformat=m/d/Y
#report.minimal.annotations=full

# plovik newest
report.newest.description=Shows the newest tasks
report.newest.columns=id,project,priority,due,active,age,description
report.newest.labels=ID,Project,Pri,Due,Active,Age,Description
report.newest.sort=id-
report.newest.filter=status:pending limit:10
#report.newest.dateformat=m/d/Y
#report.newest.annotations=full

# plovik oldest
report.oldest.description=Shows the oldest tasks
report.oldest.columns=id,project,priority,due,active,age,description
report.oldest.labels=ID,Project,Pri,Due,Active,Age,Description
report.oldest.sort=id+
report.oldest.filter=status:pending limit:10
#report.oldest.dateformat=m/d/Y
#report.oldest.annotations=full

# plovik overdue
report.overdue.description=Lists overdue tasks matching the specified criteria
report.overdue.columns=id,project,priority,due,active,age,description
report.overdue.labels=ID,Project,Pri,Due,Active,Age,Description
report.overdue.sort=due+,priority-,active-,project+
report.overdue.filter=status:pending due.before:now
#report.overdue.dateformat=m/d/Y
#report.overdue.annotations=full

# plovik active
report.active.description=Lists active tasks matching the specified criteria
report.active.columns=id,project,priority,due,active,age,description
report.active.labels=ID,Project,Pri,Due,Active,Age,Description
report.active.sort=due+,priority-,project+
report.active.filter=status:pending start.any:
#report.active.dateformat=m/d/Y
#report.active.annotations=full

# plovik completed
report.completed.description=Lists completed tasks matching the specified criteria
report.completed.columns=end,project,priority,age,description
report.completed.labels=Complete,Project,Pri,Age,Description
report.completed.sort=end+,priority-,project+
report.completed.filter=status:completed
#report.completed.dateformat=m/d/Y
#report.completed.annotations=full

# plovik recurring
report.recurring.description=Lists recurring tasks matching the specified criteria
report.recurring.columns=id,project,priority,due,recur,active,age,description
report.recurring.labels=ID,Project,Pri,Due,Recur,Active,Age,Description
report.recurring.sort=due+,priority-,active-,project+
report.recurring.filter=status:pending parent.any:
#report.recurring.dateformat=m/d/Y
#report.recurring.annotations=full

# plovik waiting
report.waiting.description=Lists all waiting tasks matching the specified criteria
report.waiting.columns=id,project,priority,wait,age,description
report.waiting.labels=ID,Project,Pri,Wait,Age,Description
report.waiting.sort=wait+,priority-,project+
report.waiting.filter=status:waiting
#report.waiting.dateformat=m/d/Y
#report.waiting.annotations=full

# plovik all
report.all.description=Lists all tasks matching the specified criteria
report.all.columns=id,project,priority,due,end,active,age,description
report.all.labels=ID,Project,Pri,Due,Completed,Active,Age,Description
report.all.sort=project+,due+,end+,priority-,active-,description+
report.all.filter=status.not:deleted
#report.all.dateformat=m/d/Y
#report.all.annotations=full

# plovik next
report.next.description=Lists the most urgent tasks
report.next.columns=id,project,priority,due,active,age,description
report.next.labels=ID,Project,Pri,Due,Active,Age,Description
report.next.sort=due+,priority-,active-,project+
report.next.filter=status:pending limit:page depends.none:
#report.next.dateformat=m/d/Y
#report.next.annotations=full

# plovik blocked
report.blocked.description=Lists all tasks matching the specified criteria
report.blocked.columns=id,depends,project,priority,due,active,age,description
report.blocked.labels=ID,Deps,Project,Pri,Due,Active,Age,Description
report.blocked.sort=due+,priority-,active-,project+
report.blocked.filter=status:pending depends.any:
#report.blocked.dateformat=m/d/Y

)rc";
