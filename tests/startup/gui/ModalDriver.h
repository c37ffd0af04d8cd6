// Drives the modal windows a test opens: each time a new modal window of the
// kind asked for is the active one, the next step runs on it (types, clicks).
// The windows are opened and awaited, never run in an event loop of their own:
// after the action that opens them the test waits with finish(), and the steps
// run from the test's event loop, as a person's input would.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <deque>
#include <functional>

namespace cc::startup::gui::test {

class ModalDriver {
public:
    using Step = std::function<void(QWidget *window)>;

    explicit ModalDriver(const char *objectName)
        : objectName_(QString::fromLatin1(objectName))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }

    void then(Step step) { steps_.push_back(std::move(step)); }
    int handled() const { return handled_; }
    bool done() const { return steps_.empty(); }

    // Waits until every step has run and no window of its kind is open any
    // more, then lets the coroutines that awaited the windows go on (they are
    // resumed from the next turn of the event loop); false when the windows
    // take longer than `ms`.
    bool finish(int ms = 5000)
    {
        const bool closed = QTest::qWaitFor(
            [this] {
                const QWidget *modal = QApplication::activeModalWidget();
                return done() && !(modal && modal->objectName() == objectName_);
            },
            ms);
        QTest::qWait(20);
        return closed;
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != objectName_ || modal->property("driven").toBool() || steps_.empty())
            return;
        modal->setProperty("driven", true);
        Step step = std::move(steps_.front());
        steps_.pop_front();
        ++handled_;
        step(modal);
    }

    QString objectName_;
    QTimer timer_;
    std::deque<Step> steps_;
    int handled_ = 0;
};

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// Types into the password window's boxes and chooses OK.
inline ModalDriver::Step typePassword(const QString &first, const QString &second = {})
{
    return [first, second](QWidget *window) {
        QTest::keyClicks(child<QLineEdit>(window, "Text1_0"), first);
        if (!second.isEmpty())
            QTest::keyClicks(child<QLineEdit>(window, "Text1_1"), second);
        child<QPushButton>(window, "Command1")->click();
    };
}

inline ModalDriver::Step cancelPassword()
{
    return [](QWidget *window) { child<QPushButton>(window, "Command2")->click(); };
}

} // namespace cc::startup::gui::test
