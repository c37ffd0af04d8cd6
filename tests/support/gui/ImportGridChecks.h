// The checks the window tests share for an import grid. Fixed columns: the
// overlay shows exactly the first columns, as wide as they are in the grid,
// and stays where it is, shown, when the grid scrolls to its far right; it
// shows the grid's rows at every scroll position. Whole
// texts: every header caption, and "Not Verified" in the status column, fit
// their column with room to spare for the cell's margins, and the value
// panels whole with the widest values they are to show. Readable rows: at the
// size its window has, the grid shows at least so many rows whole. Numbers on
// one line: a row's number is drawn on one line, as high as row 1's.
#pragma once

#include "support/gui/WholeTexts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>

#include <utility>

#include <gtest/gtest.h>

namespace cc::test {

inline void expectFixedColumns(QTableView *grid, int count)
{
    auto *fixed = grid->findChild<QTableView *>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    int width = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        EXPECT_EQ(fixed->isColumnHidden(c), c >= count) << c;
        if (c < count) {
            EXPECT_EQ(fixed->columnWidth(c), grid->columnWidth(c)) << c;
            width += grid->columnWidth(c);
        }
    }
    EXPECT_EQ(fixed->width(), width);
    EXPECT_EQ(fixed->model(), grid->model());
    const QRect before = fixed->geometry();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);  // the grid does scroll sideways
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->geometry(), before);
    grid->horizontalScrollBar()->setValue(0);
}

// The fixed part shows the rows of the grid it lies over: scrolled to the far
// right and to every position from the top to the bottom, it reaches from the
// top of the header to the bottom of the grid's cells (the last row in view in
// part), no further, and at every line of pixels of the cells it shows the row
// the scrolled cells beside it show. The grid holds more rows than it shows.
inline void expectFixedRowsFollowTheGrid(QTableView *grid)
{
    auto *fixed = grid->findChild<QTableView *>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    QApplication::processEvents();
    QScrollBar *sideways = grid->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    QScrollBar *rows = grid->verticalScrollBar();
    ASSERT_GT(rows->maximum(), 0);
    for (int position = 0; position <= rows->maximum(); ++position) {
        rows->setValue(position);
        QApplication::processEvents();
        SCOPED_TRACE(position);
        const QRect cells = grid->viewport()->geometry();
        EXPECT_EQ(fixed->geometry().top(), grid->horizontalHeader()->geometry().top());
        EXPECT_EQ(fixed->geometry().bottom(), cells.bottom());
        int differing = 0;
        int firstDiffering = -1;
        for (int y = 0; y < cells.height(); ++y) {
            const QPoint inFixed = fixed->viewport()->mapFrom(grid, cells.topLeft() + QPoint(0, y));
            const int shown = fixed->viewport()->rect().contains(inFixed) ? fixed->rowAt(inFixed.y()) : -2;
            if (shown != grid->rowAt(y) && differing++ == 0)
                firstDiffering = y;
        }
        EXPECT_EQ(differing, 0) << "lines of pixels where the fixed columns show another row, the first at "
                                << firstDiffering << " of " << cells.height();
    }
    rows->setValue(0);
    sideways->setValue(0);
}

inline void expectWholeHeaders(QTableView *grid, int statusColumn)
{
    constexpr int kMargins = 8;
    const QFontMetrics header(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(c), header.horizontalAdvance(caption) + kMargins) << caption.toStdString();
    }
    EXPECT_GE(grid->columnWidth(statusColumn), grid->fontMetrics().horizontalAdvance(QStringLiteral("Not Verified")) + kMargins);
}

// The rows wholly in view once the grid holds more rows than it can show.
inline int rowsInView(QTableWidget *grid)
{
    if (grid->rowCount() < 100)
        grid->setRowCount(100);
    QApplication::processEvents();
    int whole = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const int top = grid->rowViewportPosition(r);
        if (top >= 0 && top + grid->rowHeight(r) <= grid->viewport()->height())
            ++whole;
    }
    return whole;
}

// The height of a cell's text as the view draws it: the style lays it out in
// the cell's width and breaks a text wider than that onto more lines ("1."
// over "039").
inline int drawnTextHeight(const QTableView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.font = view->font();
    option.rect = view->visualRect(index);
    if (view->wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    return view->itemDelegateForIndex(index)->sizeHint(option, index).height();
}

// Row `row` (from 0) shows its number `number` in column 0 whole on one line,
// at the height of row 1's: in the grid and in the fixed columns laid over it
// (which the operator sees), scrolled to the row.
inline void expectNumberOnOneLine(QTableWidget *grid, int row, const QString &number)
{
    ASSERT_LT(row, grid->rowCount());
    ASSERT_NE(grid->item(row, 0), nullptr);
    EXPECT_EQ(grid->item(row, 0)->text(), number);
    grid->scrollToItem(grid->item(row, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid->rowHeight(row), grid->rowHeight(0));
    const auto *fixed = grid->findChild<QTableView *>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    for (const QTableView *view : {static_cast<const QTableView *>(grid), fixed}) {
        SCOPED_TRACE(qPrintable(view->objectName()));
        EXPECT_EQ(view->columnWidth(0), grid->columnWidth(0));
        EXPECT_EQ(drawnTextHeight(view, row, 0), drawnTextHeight(view, 0, 0))
            << "\"" << number.toStdString() << "\" in a column " << view->columnWidth(0) << " pixels wide";
    }
}

// Each value panel (by name) given its widest value: every text of the window
// whole before the layout had a chance to widen any of them, so the panels
// kept that room while empty. The panels are emptied again.
inline void expectWholeWithWidestValues(QWidget *window, const QList<std::pair<const char *, QString>> &values)
{
    QApplication::processEvents();
    QList<QLabel *> panels;
    for (const auto &[name, widest] : values) {
        auto *panel = window->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(panel, nullptr) << name;
        panel->setText(widest);
        panels << panel;
    }
    EXPECT_TRUE(allTextsWhole(*window));
    for (QLabel *panel : panels)
        panel->clear();
}

} // namespace cc::test
