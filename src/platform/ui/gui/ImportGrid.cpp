#include "platform/ui/gui/ImportGrid.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace cc::ui::gui {

namespace {

// Room a cell keeps beside its text (the style's margins and grid line).
constexpr int kHeaderMargins = 14;

void widenTo(QTableView *grid, int column, const QFontMetrics &metrics, const QString &text)
{
    const int needed = metrics.horizontalAdvance(text) + kHeaderMargins;
    if (grid->columnWidth(column) < needed)
        grid->setColumnWidth(column, needed);
}

} // namespace

void highlightRow(QTableWidget *grid, int row, int fromColumn, int toColumn)
{
    if (row < 0 || row >= grid->rowCount())
        return;
    grid->setCurrentCell(row, fromColumn, QItemSelectionModel::NoUpdate);
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(row, fromColumn, row, toColumn), true);
}

void widenToHeaders(QTableView *grid)
{
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        widenTo(grid, c, metrics, grid->model()->headerData(c, Qt::Horizontal).toString());
}

void widenToText(QTableView *grid, int column, const QString &text)
{
    widenTo(grid, column, grid->fontMetrics(), text);
}

} // namespace cc::ui::gui
