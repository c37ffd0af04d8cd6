// What the import windows' grids show alike beyond their cells: the
// highlighted range of the current row, as a loaded or finished grid shows
// it, and columns at least as wide as their header texts and the status
// texts they hold, so that no caption is cut and "Not Verified" does not wrap.
#pragma once

#include <QString>

class QTableView;
class QTableWidget;

namespace cc::ui::gui {

// Row `row` becomes the current one, highlighted from column `fromColumn` to
// `toColumn`; nothing else stays selected. A row the grid lacks changes nothing.
void highlightRow(QTableWidget *grid, int row, int fromColumn, int toColumn);

// Widens every column that is narrower than its header text at the header's font.
void widenToHeaders(QTableView *grid);
// Widens column `column` to `text` at the grid's font when it is narrower.
void widenToText(QTableView *grid, int column, const QString &text);

} // namespace cc::ui::gui
