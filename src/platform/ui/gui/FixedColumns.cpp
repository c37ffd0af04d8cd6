#include "platform/ui/gui/FixedColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace cc::ui::gui {

namespace {

class FixedColumnsView : public QTableView {
public:
    FixedColumnsView(QTableView *grid, int count) : QTableView(grid), grid_(grid), count_(count)
    {
        setObjectName(QStringLiteral("FixedColumns"));
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setSelectionBehavior(grid->selectionBehavior());
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        verticalHeader()->hide();
        horizontalHeader()->setFont(grid->horizontalHeader()->font());
        horizontalHeader()->setDefaultAlignment(grid->horizontalHeader()->defaultAlignment());
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(grid->verticalScrollMode());
        setStyleSheet(QStringLiteral("QTableView#FixedColumns { border: none; }"));
        grid->viewport()->stackUnder(this);

        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int width) {
                    if (column < count_) {
                        setColumnWidth(column, width);
                        place();
                    }
                });
        connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int row, int, int height) { setRowHeight(row, height); });
        // The overlay shows the rows the grid shows: it takes the grid's
        // position whenever that moves and again whenever its own range
        // changes (a range not yet grown to the grid's would have cut the
        // position short). A scroll of the overlay itself (a click on a row
        // it shows in part) moves the grid along.
        QScrollBar *rows = grid->verticalScrollBar();
        connect(rows, &QScrollBar::valueChanged, this, [this] { followGrid(); });
        connect(rows, &QScrollBar::rangeChanged, this, [this] { followGrid(); });
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followGrid(); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
        connect(grid->model(), &QAbstractItemModel::columnsInserted, this, [this] { hideOtherColumns(); });
        // The grid has scrolled to its new current cell by now (its own
        // connection came first); a cell it scrolled to the left edge lies
        // under the fixed columns and is brought out beside them.
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) { uncover(current.column()); });
        // The grid lays out its viewport and header after its own resize
        // event, and again when a scroll bar comes or goes or the header
        // grows: their own resize events tell the overlay the sizes as laid out.
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->installEventFilter(this);
        hideOtherColumns();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool laidOut = event->type() == QEvent::Resize || event->type() == QEvent::Move
                             || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest;
        if (laidOut && (watched == grid_ || watched == grid_->viewport() || watched == grid_->horizontalHeader()))
            place();
        return QTableView::eventFilter(watched, event);
    }

private:
    void hideOtherColumns()
    {
        for (int c = 0; c < model()->columnCount(); ++c) {
            setColumnHidden(c, c >= count_);
            if (c < count_)
                setColumnWidth(c, grid_->columnWidth(c));
        }
        place();
    }

    // Over the grid's first columns, from the top of its header to the bottom
    // of its viewport (the rows in view, the last one in part), no further
    // than the viewport reaches to the right: exactly as high as the grid's
    // own cells, so the overlay's rows lie on the grid's rows.
    void place()
    {
        int width = 0;
        for (int c = 0; c < count_ && c < model()->columnCount(); ++c)
            width += grid_->columnWidth(c);
        const QRect cells = grid_->viewport()->geometry();
        const QHeaderView *header = grid_->horizontalHeader();
        const int top = header->isVisible() ? header->geometry().top() : cells.top();
        const int headerHeight = cells.top() - top;
        horizontalHeader()->setFixedHeight(headerHeight);
        horizontalHeader()->setVisible(headerHeight > 0);
        setGeometry(cells.left(), top, std::min(width, cells.width()), cells.bottom() + 1 - top);
        followGrid();
    }

    // The grid scrolls back to the left until column `column` begins right
    // of the fixed columns, or as far as it can.
    void uncover(int column)
    {
        if (column < count_ || grid_->isColumnHidden(column))
            return;
        QScrollBar *sideways = grid_->horizontalScrollBar();
        const bool perColumn = grid_->horizontalScrollMode() == QAbstractItemView::ScrollPerItem;
        for (;;) {
            const int covered = width() - grid_->columnViewportPosition(column);
            if (covered <= 0 || sideways->value() <= sideways->minimum())
                return;
            sideways->setValue(sideways->value() - (perColumn ? 1 : covered));
        }
    }

    void followGrid()
    {
        verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
    }

    QTableView *grid_;
    int count_;
};

} // namespace

void fixColumns(QTableView *grid, int count)
{
    new FixedColumnsView(grid, count);
}

} // namespace cc::ui::gui
