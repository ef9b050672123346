// The table behind `list`: ten thousand task rows, sorted by priority, due
// date and project, rendered to a terminal width with a wrapping
// description column.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Color.h"
#include "Context.h"
#include "Table.h"

extern Context context;

namespace {

const int ROWS = 10000;

std::unique_ptr<Table> listTable(bool sorted) {

  auto table = std::make_unique<Table>();
  table->setTableWidth(120);
  table->setDateFormat("m/d/Y");
  table->setDueDateFormat("m/d/Y");
  table->setTableDashedUnderline();
  table->setTableAlternateColor(Color(std::string("on grey2")));

  const char* labels[] = {"ID", "Project", "Pri", "Due", "Recur", "Description"};
  for (const char* label : labels) table->addColumn(label);
  table->setColumnJustification(0, Table::right);
  table->setColumnWidth(5, Table::flexible);

  const char* priorities[] = {"H", "M", "L", ""};
  const char* projects[] = {"home", "work.reports", "garden", "", "plovik.release"};
  const char* periods[] = {"weekly", "3d", "", "monthly", "q"};
  for (int i = 0; i < ROWS; ++i) {
    int row = table->addRow();
    char due[16];
    std::snprintf(due, sizeof(due), "%d/%d/%d", 1 + (i * 7) % 12, 1 + (i * 13) % 28,
                  2009 + (i * 3) % 5);
    table->addCell(row, 0, i + 1);
    table->addCell(row, 1, std::string(projects[(i * 3) % 5]));
    table->addCell(row, 2, std::string(priorities[(i * 5) % 4]));
    if (i % 6 != 0) table->addCell(row, 3, std::string(due));
    table->addCell(row, 4, std::string(periods[i % 5]));
    table->addCell(row, 5, "Task number " + std::to_string(i) +
                               (i % 3 ? std::string(" with a description long enough to wrap "
                                                    "once the table is narrowed to fit its width")
                                      : std::string()));
    if (i % 17 == 0) table->setRowColor(row, Color(std::string("bold red")));
  }

  if (sorted) {
    table->sortOn(2, Table::descendingPriority);
    table->sortOn(3, Table::ascendingDueDate);
    table->sortOn(1, Table::ascendingCharacter);
  }
  return table;
}

void renderEach(benchmark::State& state, Table& table, int maxrows) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.render(maxrows, 0));
    context.clearMessages();  // the timers' lines
  }
}

// The sort with every key that reads a cell as a value: priority, due date
// and period.  One shown row keeps the composition out of the measurement.
void BM_TableSort(benchmark::State& state) {
  auto table = listTable(true);
  table->sortOn(4, Table::descendingPeriod);
  renderEach(state, *table, 1);
}
BENCHMARK(BM_TableSort)->Unit(benchmark::kMillisecond);

// Widths and lines of every row, no sort.
void BM_TableRender(benchmark::State& state) {
  auto table = listTable(false);
  renderEach(state, *table, 0);
}
BENCHMARK(BM_TableRender)->Unit(benchmark::kMillisecond);

// The whole of `list`: sort and render.
void BM_TableSortAndRender(benchmark::State& state) {
  auto table = listTable(true);
  renderEach(state, *table, 0);
}
BENCHMARK(BM_TableSortAndRender)->Unit(benchmark::kMillisecond);

// One row whose description grows to megabytes, wrapped in its column: the
// time per byte must stay flat, so the fitted curve reads O(N).
void BM_TableLongDescription(benchmark::State& state) {
  static const std::string sample = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
  std::string description;
  while (description.size() < static_cast<size_t>(state.range(0))) description += sample;
  description.resize(state.range(0));

  Table table;
  table.setTableWidth(80);
  table.addColumn("ID");
  table.addColumn("Description");
  table.setColumnWidth(1, Table::flexible);
  const int row = table.addRow();
  table.addCell(row, 0, 1);
  table.addCell(row, 1, description);
  renderEach(state, table, 0);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TableLongDescription)
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
