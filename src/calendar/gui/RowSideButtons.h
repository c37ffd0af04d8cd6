// A column of buttons beside a table view, one button per row, each standing
// beside its own row wherever the view draws that row: at the view's own
// size, after a scroll, after a change of a row's height. A button whose row
// is out of the view's sight is hidden, so that no button ever stands beside
// another row than its own.
#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QAbstractButton;
class QTableView;

namespace cc::calendar::gui {

class RowSideButtons : public QWidget {
    Q_OBJECT
public:
    // The column is as high as `view`; place it beside the view, top aligned.
    RowSideButtons(QTableView &view, QWidget *parent);

    // `button` stands beside `row` from now on; the column becomes its parent.
    void add(int row, QAbstractButton *button);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Puts every button beside its row, or hides it while its row is out of sight.
    void place();

    QTableView &view_;
    std::vector<std::pair<int, QAbstractButton *>> buttons_;
};

} // namespace cc::calendar::gui
