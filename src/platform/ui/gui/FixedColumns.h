// The first columns of an import grid stay in place while the grid scrolls
// sideways (sequence, status and key stay readable): a second view over the
// same model, laid over the left columns from the top of the header to the
// bottom of the cells (no further), with the grid's header font, widths, row
// heights and selection, and at every moment the grid's vertical position. A
// current cell the grid scrolls to shows beside the fixed columns, not under
// them.
#pragma once

class QTableView;

namespace cc::ui::gui {

// Keeps columns 0 to `count` - 1 of `grid` fixed; the grid's column count is
// set already. The overlay is a child of the grid named "FixedColumns".
void fixColumns(QTableView *grid, int count);

} // namespace cc::ui::gui
