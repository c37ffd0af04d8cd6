// A window changed row by row by a running loop is painted once per frame, and
// at once with its last state when the loop ends; idle, every change paints.
// A loop whose next row comes before a posted paint (resumed by a commit or a
// peer's reply) still shows every control of the window at every frame.
#include "platform/ui/gui/PacedRepaint.h"

#include "support/gui/ShownPicture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace paced_repaint_test {

using cc::ui::gui::PacedRepaint;
using namespace std::chrono_literals;

namespace {

// A widget of a window that counts its paints and keeps the value it painted last.
class Canvas : public QWidget {
public:
    using QWidget::QWidget;

    void setValue(int value)
    {
        value_ = value;
        update();
    }

    int paints = 0;
    int painted = -1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        painted = value_;
    }

private:
    int value_ = 0;
};

// The window on screen with its canvas inside a frame, as a grid sits in its group box.
class CountingWindow : public QWidget {
public:
    CountingWindow()
        : frame(new QWidget(this))
        , canvas(new Canvas(frame))
    {
        resize(200, 100);
        frame->setGeometry(5, 5, 190, 90);
        canvas->setGeometry(10, 10, 150, 60);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        QApplication::processEvents();
    }

    void setValue(int value) { canvas->setValue(value); }
    int paints() const { return canvas->paints; }
    int painted() const { return canvas->painted; }

    QWidget *frame;
    Canvas *canvas;
};

// Changes the window `steps` times as a loop does: change, report, let events run.
void runLoop(CountingWindow &window, PacedRepaint &paced, int steps)
{
    for (int i = 1; i <= steps; ++i) {
        window.setValue(i);
        paced.changed(true);
        QApplication::processEvents();
    }
}

} // namespace

TEST(PacedRepaint, IdleChangesPaintAtOnce)
{
    CountingWindow window;
    PacedRepaint paced(&window, 10s);
    for (int i = 1; i <= 3; ++i) {
        window.setValue(i);
        paced.changed(false);
        QApplication::processEvents();
        EXPECT_FALSE(paced.held());
        EXPECT_TRUE(window.canvas->updatesEnabled());
        EXPECT_EQ(window.painted(), i);
    }
}

TEST(PacedRepaint, ARunningLoopPaintsOncePerFrame)
{
    CountingWindow window;
    const auto frame = 100ms;
    PacedRepaint paced(&window, frame);
    const int before = window.paints();
    QElapsedTimer clock;
    clock.start();
    runLoop(window, paced, 500);
    const qint64 elapsed = clock.elapsed();

    // the first change is painted, later ones at most once per frame begun
    EXPECT_GE(window.paints() - before, 1);
    EXPECT_LE(window.paints() - before, 2 + elapsed / frame.count());
    EXPECT_TRUE(paced.held() || elapsed >= frame.count());

    // a frame later the window shows where the loop is, though it still runs
    window.setValue(501);
    paced.changed(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.painted() == 501; }, 5000));
    EXPECT_TRUE(window.canvas->updatesEnabled());
}

TEST(PacedRepaint, TheLoopsEndPaintsItsLastStateAtOnce)
{
    CountingWindow window;
    Canvas box(&window);
    box.setWindowFlag(Qt::Dialog);
    box.resize(50, 50);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    PacedRepaint paced(&window, 10s);
    runLoop(window, paced, 50);
    ASSERT_TRUE(paced.held());
    EXPECT_LT(window.painted(), 50);
    box.setValue(7);
    QApplication::processEvents();
    EXPECT_EQ(box.painted, 7) << "a box over the window goes on painting";

    window.setValue(51);
    paced.changed(false);
    EXPECT_FALSE(paced.held());
    EXPECT_EQ(window.painted(), 51) << "painted there and then, not at a later turn";
}

TEST(PacedRepaint, ALoopThatGoesOnBeforeAPostedPaintShowsTheWholeWindowEveryFrame)
{
    CountingWindow window;
    // A control the loop does not change, beside the canvas it changes.
    auto *button = new QPushButton(QStringLiteral("Close"), &window);
    button->setGeometry(160, 60, 35, 30);
    button->show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !cc::test::onlyOneColour(cc::test::shownOnScreen(window, *button)); }, 5000))
        << "the control is shown before the loop";
    const QImage buttonBefore = cc::test::shownOnScreen(window, *button);

    const auto frame = 20ms;
    PacedRepaint paced(&window, frame);
    // Each row goes on at the next event handled, ahead of a paint posted
    // meanwhile, as a row resumed by a commit or by a peer's reply does.
    int row = 0;
    bool running = true;
    std::function<void()> nextRow = [&] {
        if (!running)
            return;
        window.setValue(++row);
        paced.changed(true);
        QMetaObject::invokeMethod(&window, nextRow, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&window, nextRow, Qt::QueuedConnection);

    // Five looks at least, and on until the canvas was painted five times
    // (a busy machine runs fewer frames in the same time).
    const int paintsBefore = window.paints();
    const QDeadlineTimer enough(10000);
    for (int look = 1; look <= 5 || (window.paints() - paintsBefore < 5 && !enough.hasExpired()); ++look) {
        QTest::qWait(int(4 * frame.count()));
        EXPECT_TRUE(cc::test::shownOnScreen(window, *button) == buttonBefore) << "look " << look << ": the control is not shown";
    }
    EXPECT_GE(window.paints() - paintsBefore, 5) << "the changed canvas is painted frame after frame";
    EXPECT_GT(window.painted(), 1);
    running = false;
    QApplication::processEvents();
}

} // namespace paced_repaint_test
