// What the import windows' grids show alike beyond their cells: the
// highlighted range of the current row, as a loaded or finished grid shows
// it, and columns at least as wide as their header texts and the status
// texts they hold, so that no caption is cut and "Not Verified" does not wrap,
// and a sequence column as wide as the widest number it holds; and the height
// that shows a readable number of rows.
#pragma once

#include <QString>

class QTableView;
class QTableWidget;

namespace cc::ui::gui {

// Row `row` becomes the current one, highlighted from column `fromColumn` to
// `toColumn`; nothing else stays selected. A row the grid lacks changes nothing.
void highlightRow(QTableWidget *grid, int row, int fromColumn, int toColumn);

// The rows an import grid shows whole at its window's default size.
inline constexpr int kReadableRows = 10;
// The height that shows `rows` rows whole under the grid's header and above
// its sideways scroll bar.
int heightForRows(const QTableView *grid, int rows);
// The grid asks at least the height that shows `rows` rows whole, so that its
// window grows to show them when the grid shows.
void keepRowsInView(QTableView *grid, int rows = kReadableRows);

// Captions wider than their columns wrap at blanks onto more lines, the
// header as high as the tallest caption needs, for a grid whose column widths
// are drawn as they are; again whenever a column is resized. A bracketed part
// ("(Key 1)") stays on one line: the header is replaced by one that draws the
// captions so (the grid's column widths, header font and alignment kept).
void wrapHeaders(QTableView *grid);

// The caption as a wrapping header draws it: its blanks inside brackets do
// not break a line (they are no-break spaces).
QString wrappedCaption(const QString &caption);

// Widens every column that is narrower than its header text at the header's font.
void widenToHeaders(QTableView *grid);
// Widens column `column` to `text` at the grid's font when it is narrower.
void widenToText(QTableView *grid, int column, const QString &text);
// Widens column `column` to the widest text its cells hold, at the grid's
// font, when it is narrower; it never narrows. A cell's text wider than its
// column breaks onto a second line, the running number "1.039" after its
// thousands point: a grid of thousands of rows shows each number whole.
void widenToCells(QTableWidget *grid, int column);

} // namespace cc::ui::gui
