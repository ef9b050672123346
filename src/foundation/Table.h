// The text-table renderer behind every report and listing.
//
// Callers add columns, rows and cells, set widths, justification, colours and
// sort keys, then render() the table into one text: a header line, an
// optional dashed line and one or more lines per row, each line without its
// trailing blanks and ended by "\n".  Cells are wrapped to their column
// widths; a table too wide for its width drops the width for good and is
// rendered at its natural widths rather than squeeze a column to nothing.
#ifndef PLOVIK_TABLE_H
#define PLOVIK_TABLE_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"
#include "Grid.h"

class Table {
 public:
  enum just { left = 0, center = 1, right = 2 };

  enum order {
    ascendingNumeric = 0,
    ascendingCharacter,
    ascendingPriority,
    ascendingDate,
    ascendingDueDate,
    ascendingPeriod,
    descendingNumeric,
    descendingCharacter,
    descendingPriority,
    descendingDate,
    descendingDueDate,
    descendingPeriod,
  };

  // A column's sizing, besides a positive fixed width.  `minimum` is the
  // column's natural width; `flexible` is the natural width while the table
  // fits, else a share of the room the other columns leave.
  enum sizing { minimum = -1, flexible = 0 };

  Table();
  virtual ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Appends a column and returns its index from 0; "" is stored as " ".
  int addColumn(const std::string& label);
  // Returns the new row's index from 0.
  int addRow();

  // A text cell, through commify() when the column is marked for it.
  void addCell(const int row, const int col, const std::string& data);
  // The same, taking the text over instead of copying it.
  void addCell(const int row, const int col, std::string&& data);
  void addCell(const int row, const int col, const char data);
  void addCell(const int row, const int col, const int data);       // "%d"
  void addCell(const int row, const int col, const float data);     // "%.2f"
  void addCell(const int row, const int col, const double data);    // "%.6f"

  // 0 (or less) means no limit.
  void setTableWidth(int width);
  void setTableIntraPadding(int padding);
  void setTableDashedUnderline();
  void setTableAlternateColor(const Color& color);
  void setTablePadding(int padding);

  // A fixed width of at least 1, or one of the sizings.
  void setColumnWidth(int col, int width);
  void setColumnWidth(int col, sizing s);
  void setColumnPadding(int col, int padding);
  void setColumnJustification(int col, just j);
  void setColumnCommify(int col);
  void setColumnUnderline(int col);

  // A later call replaces the colour.  The cell colour is blended over the
  // row colour, both over the alternate colour.
  void setRowColor(const int row, const Color& color);
  void setCellColor(const int row, const int col, const Color& color);

  // Appends a sort key; keys are compared in the order added.  A column has
  // one order: a second key on it changes the order of both.
  void sortOn(int col, order o);
  // The format by which the date orders read cells.
  void setDateFormat(const std::string& dateFormat);
  // The format by which the due-date orders read cells: a report writes its
  // due dates in a format of its own.
  void setDueDateFormat(const std::string& dueDateFormat);

  int rowCount() const;
  int columnCount() const;

  // The whole table.  `maxrows` not 0 shows only the first rows of the
  // order; `maxlines` not 0 stops once that many lines, the header lines
  // included, are written (the first data line is always shown).
  std::string render(int maxrows = 0, int maxlines = 0);
  // The same, appended to `output`.
  void render(std::string& output, int maxrows, int maxlines);

  // The cell's text, or "".
  std::string getCell(const int row, const int col) const;
  int getIntraPadding() const;
  int getPadding(const int col) const;
  just getJustification(const int row, const int col) const;
  just getHeaderJustification(const int col) const;

 private:
  friend bool sort_compare(int left, int right);

  void calculateColumnWidths();
  // Puts the row indices in `order` into the order of the sort keys.
  void sortRows(std::vector<int>& order);
  Color getColor(const int index, const int row, const int col) const;
  std::string formatHeader(const int col, const int width, const int padding) const;
  std::string formatHeaderDashedUnderline(const int col, const int width, const int padding) const;
  // Stores a text cell and widens its column to the cell's width.
  template <class Text>
  void storeText(const int row, const int col, Text&& text);
  void composeRows(std::string& output, const std::vector<int>& order, int shown,
                   int maxlines, int lines) const;

  std::vector<std::string> mColumns;
  int mRows;
  int mIntraPadding;
  // Indexed by row and by column; a colour never set is the empty colour,
  // which blends as no colour at all.
  std::vector<Color> mRowColor;
  std::map<std::pair<int, int>, Color> mCellColor;
  std::vector<Color> mUnderline;
  bool mDashedUnderline;
  Color alternate;
  int mTablePadding;
  std::vector<int> mColumnPadding;
  int mTableWidth;
  std::vector<int> mSpecifiedWidth;
  std::vector<int> mMaxDataWidth;
  // Whether a cell of the column holds a line feed.
  std::vector<bool> mMultiLine;
  std::vector<int> mCalculatedWidth;
  std::map<int, just> mJustification;
  std::vector<bool> mCommify;
  Grid mData;

  std::vector<int> mSortColumns;
  std::map<int, order> mSortOrder;
  std::string mDateFormat;
  std::string mDueDateFormat;
};

// True when row `left` goes before row `right` by the sort keys of the
// table being rendered.  Only render() may call it: it reaches that table
// through a pointer that render() sets just before sorting.
bool sort_compare(int left, int right);

#endif
