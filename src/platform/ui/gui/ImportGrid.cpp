#include "platform/ui/gui/ImportGrid.h"

#include <QHeaderView>
#include <QScrollBar>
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

int heightForRows(const QTableView *grid, int rows)
{
    const QHeaderView *top = grid->horizontalHeader();
    const int header = top->isHidden() ? 0 : std::max(top->minimumHeight(), top->sizeHint().height());
    const int sideways = grid->horizontalScrollBar()->sizeHint().height();
    return 2 * grid->frameWidth() + header + rows * grid->verticalHeader()->defaultSectionSize() + sideways;
}

void keepRowsInView(QTableView *grid, int rows)
{
    grid->setMinimumHeight(heightForRows(grid, rows));
}

void wrapHeaders(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setDefaultAlignment(header->defaultAlignment() | Qt::Alignment(Qt::TextWordWrap));
    const auto fit = [grid, header] {
        const QFontMetrics metrics(header->font());
        int lines = metrics.height();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            const QRect room(0, 0, std::max(grid->columnWidth(c) - kHeaderMargins, 1), 1 << 16);
            lines = std::max(lines, metrics.boundingRect(room, Qt::TextWordWrap, caption).height());
        }
        const int oneLine = header->sizeHint().height();
        header->setMinimumHeight(oneLine + lines - metrics.height());
    };
    fit();
    QObject::connect(header, &QHeaderView::sectionResized, grid, fit);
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
