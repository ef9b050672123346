#!/usr/bin/env python3
"""Writes N pending tasks straight into a scratch data directory.

    bench/gen_tasks.py N DIR [--todo FILE] [--seed S] [--now EPOCH]

DIR gets pending.data (N stored task lines), an empty completed.data and an
empty undo.data, as the program keeps them.  The tasks look like a real
user's list: most have a project (some with sub-projects), a third carry a
due date (some overdue), a few are started, some have tags, annotations, a
dependency on an earlier task or a description with a double quote in it.
Nothing waits or recurs, so a report changes no file and every run of a
command sees the same N tasks.

With --todo, the same tasks are also written as a todo.txt file in the same
order, so task number K is the same task for both programs: the priority as
(A)/(B)/(C), the entry date, the description, +project, @tag per tag and
due:YYYY-MM-DD.

The output depends only on N, the seed and --now (default: the current
time), so two sizes made with the same seed share their first tasks.
"""
import argparse
import os
import random
import sys
import time
import uuid

DAY = 86400

PROJECTS = [
    "home", "home.garden", "home.kitchen", "work", "work.reports",
    "work.hiring", "work.infra", "errands", "health", "finance", "finance.tax",
    "travel", "books", "car", "family", "learning.rust", "learning.piano",
]
TAGS = ["phone", "email", "shop", "online", "weekend", "urgent", "later",
        "waiting", "outside", "computer", "someday", "review"]
VERBS = ["Call", "Email", "Buy", "Fix", "Write", "Review", "Book", "Clean",
         "Plan", "Read", "Pay", "Order", "Check", "Update", "Return", "Sort",
         "Prepare", "Renew", "Schedule", "Ask about"]
NOUNS = ["the dentist", "milk and bread", "quarterly report", "bike tyre",
         "insurance papers", "flight to Lisbon", "garage", "team offsite",
         "library books", "electricity bill", "new monitor", "passport",
         "budget spreadsheet", "gutter", "birthday present for Ana",
         "the landlord", "tax return", "car service", "conference talk",
         "backup drive", "piano lesson", "kitchen tap", "job description",
         "server certificates", "photo album"]
EXTRAS = ["", "", "", "before Friday", "again", "for next week",
          "with Marta", "if it rains", "(second try)", "at 10am",
          "and the receipts", "properly this time"]
NOTES = ["Left a message", "Asked for a quote", "They said next Tuesday",
         "Price went up", "Found the old invoice", "Needs a second opinion",
         "Waiting for the parts", "Half done"]


def encode(value):
    """The stored-value escapes: tab, double quote and brackets."""
    return (value.replace("\t", "&tab;").replace('"', "&dquot;")
            .replace("[", "&open;").replace("]", "&close;"))


def make_tasks(count, seed, now):
    """The tasks as dicts of attribute name to value text."""
    rng = random.Random(seed)
    today = now - now % DAY
    tasks = []
    for number in range(1, count + 1):
        entry = now - rng.randint(1, 400) * DAY - rng.randint(0, DAY - 1)
        words = [rng.choice(VERBS), rng.choice(NOUNS), rng.choice(EXTRAS)]
        description = " ".join(w for w in words if w)
        if rng.random() < 0.01:
            description += ' "' + rng.choice(TAGS) + '"'
        task = {
            "description": description,
            "entry": str(entry),
            "status": "pending",
            "uuid": str(uuid.UUID(int=rng.getrandbits(128), version=4)),
        }
        if rng.random() < 0.7:
            task["project"] = rng.choice(PROJECTS)
        roll = rng.random()
        if roll < 0.15:
            task["priority"] = "H"
        elif roll < 0.40:
            task["priority"] = "M"
        elif roll < 0.60:
            task["priority"] = "L"
        if rng.random() < 0.45:
            task["tags"] = ",".join(rng.sample(TAGS, rng.randint(1, 3)))
        if rng.random() < 0.33:
            task["due"] = str(today + rng.randint(-20, 90) * DAY)
        if rng.random() < 0.05:
            task["start"] = str(now - rng.randint(0, 10) * DAY)
        if rng.random() < 0.20:
            when = entry
            for _ in range(rng.randint(1, 3)):
                when += rng.randint(60, 20 * DAY)
                task["annotation_%d" % when] = rng.choice(NOTES)
        if number > 1 and rng.random() < 0.05:
            task["depends"] = tasks[rng.randrange(len(tasks))]["uuid"]
        tasks.append(task)
    return tasks


def stored_line(task):
    """One format-4 line: the attributes in byte order of their names."""
    tokens = ['%s:"%s"' % (name, encode(task[name])) for name in sorted(task)]
    return "[" + " ".join(tokens) + "]\n"


def todo_line(task):
    """The same task as a todo.txt line."""
    parts = []
    priority = task.get("priority")
    if priority:
        parts.append("(%s)" % {"H": "A", "M": "B", "L": "C"}[priority])
    parts.append(time.strftime("%Y-%m-%d", time.gmtime(int(task["entry"]))))
    parts.append(task["description"])
    if "project" in task:
        parts.append("+" + task["project"])
    for tag in filter(None, task.get("tags", "").split(",")):
        parts.append("@" + tag)
    if "due" in task:
        parts.append("due:" + time.strftime("%Y-%m-%d",
                                            time.gmtime(int(task["due"]))))
    return " ".join(parts) + "\n"


def write(path, lines):
    with open(path, "w", encoding="utf-8") as out:
        out.writelines(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="number of pending tasks")
    parser.add_argument("directory", help="data directory to fill")
    parser.add_argument("--todo", help="also write the tasks to this todo.txt")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--now", type=int, default=int(time.time()))
    args = parser.parse_args(argv)
    if args.count < 0:
        parser.error("the number of tasks cannot be negative")
    if not os.path.isdir(args.directory):
        parser.error("no directory '%s'" % args.directory)

    tasks = make_tasks(args.count, args.seed, args.now)
    write(os.path.join(args.directory, "pending.data"),
          (stored_line(t) for t in tasks))
    write(os.path.join(args.directory, "completed.data"), [])
    write(os.path.join(args.directory, "undo.data"), [])
    if args.todo:
        write(args.todo, (todo_line(t) for t in tasks))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
