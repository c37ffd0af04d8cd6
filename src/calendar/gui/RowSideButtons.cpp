/*
 * Keeps a column of buttons level with the rows of a table view that is a separate widget. add()
 * records row and button; scrolling, row resizing, and moves, resizes and shows of the view or the
 * column then lead to place(). That method works out the positions afresh from the view's present
 * geometry, so no stored position can go stale.
 */
#include "calendar/gui/RowSideButtons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace cc::calendar::gui {

RowSideButtons::RowSideButtons(QTableView &view, QWidget *parent)
    : QWidget(parent)
    , view_(view)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Whatever moves the rows in the view moves the buttons with them.
    connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this, &RowSideButtons::place);
    connect(view_.verticalHeader(), &QHeaderView::sectionResized, this, &RowSideButtons::place);
    view_.installEventFilter(this);
    view_.viewport()->installEventFilter(this);
}

void RowSideButtons::add(int row, QAbstractButton *button)
{
    button->setParent(this);
    buttons_.emplace_back(row, button);
    updateGeometry();
    place();
}

QSize RowSideButtons::sizeHint() const
{
    int width = 0;
    for (const auto &[row, button] : buttons_)
        width = std::max(width, button->width());
    return {width, view_.height()};
}

bool RowSideButtons::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        place();
        // The size hint uses the view's height, so the layout has to ask for it again.
        if (watched == &view_ && event->type() == QEvent::Resize)
            updateGeometry();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void RowSideButtons::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    place();
}

void RowSideButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void RowSideButtons::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
}

void RowSideButtons::place()
{
    const QWidget *viewport = view_.viewport();
    QWidget *top = window();
    for (const auto &[row, button] : buttons_) {
        const int rowTop = view_.rowViewportPosition(row);
        const int rowHeight = view_.rowHeight(row);
        const int centre = rowTop + rowHeight / 2;
        // A row counts as visible by its middle: at height 24, a top of -12 gives centre 0 and
        // shows the button, -13 gives -1 and hides it.
        const bool inSight = !view_.isRowHidden(row) && centre >= 0 && centre < viewport->height();
        if (inSight) {
            // The row's place in the view, in the column's own coordinates.
            const int y = mapFrom(top, viewport->mapTo(top, QPoint(0, rowTop))).y();
            // A button taller than its row overhangs evenly: 24 pixels in a row of 20 start 2
            // pixels higher.
            button->move(0, y + (rowHeight - button->height()) / 2);
        }
        button->setVisible(inSight);
    }
}

} // namespace cc::calendar::gui
