// A window that a loop changes row by row paints at most once per frame while
// the loop runs. Its widgets still take every change at once (texts, current
// row, progress), only the painting waits: a grid that follows its current row
// scrolls by one row per step, and each scroll repaints every visible cell
// (the fixed columns laid over it too), so painting each step cost far more
// than the step itself. The window is painted when a frame is due and once
// more as soon as the loop has ended; while no loop runs, painting follows
// every change.
//
// What waits is the window's request to paint what changed: while a frame is
// not due, the request is kept back, and the changes gather in the window's
// backing store until the frame paints them all at once, there and then, not
// by a request posted for later. Nothing of the window stops painting itself:
// a loop that goes on before a posted paint comes round (its next row resumed
// by a commit or by a peer's reply, which come before a posted paint) would
// otherwise find it painting the window without its controls, and a part of
// the window shown again meanwhile (a box closed over it) is painted whole.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QEvent;

namespace cc::ui::gui {

class PacedRepaint : public QObject {
public:
    static constexpr std::chrono::milliseconds kFrame{40};

    explicit PacedRepaint(QWidget *window, std::chrono::milliseconds frame = kFrame);

    // The window's widgets took a change; `running` while a loop runs.
    void changed(bool running);
    // Whether painting waits for the next frame.
    bool held() const { return held_; }

    // Paints `widget` (one of the window's) at once, at most once per frame,
    // also while painting waits: for a loop that does not give way to the event
    // loop (a file read whole), whose window would show nothing until it ends.
    // False when the frame's paint was made already.
    bool paintNow(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold();
    void release();

    QWidget *window_;
    std::chrono::milliseconds frame_;
    QTimer due_;
    QElapsedTimer sincePainted_;
    QElapsedTimer sincePaintedNow_;
    bool held_ = false;
    bool painting_ = false; // a paint of this object's own goes through
};

} // namespace cc::ui::gui
