#include "platform/os/FreedMemory.h"

#include "platform/os/HeapGiveBack.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cc::os {

namespace {

// The give-back of one thread: its steps are calls posted to the loop (the
// loop delivers the calls posted before it began delivering and leaves those
// posted meanwhile for its next turn, after it has looked at the sockets), so
// other events come in between. The object goes with the application, and the
// pieces it holds with it.
class GiveBackTurns : public QObject {
public:
    explicit GiveBackTurns(QObject *parent) : QObject(parent) { }

    void ask()
    {
        ++asked_;
        if (heap_) {
            again_ = true; // freed after this one began: one more follows
            return;
        }
        if (underWay_)
            return;
        underWay_ = true;
        post();
    }
    bool underWay() const { return underWay_; }
    int asked() const { return asked_; }

private:
    void post()
    {
        QMetaObject::invokeMethod(this, &GiveBackTurns::takeStep, Qt::QueuedConnection);
    }
    void takeStep()
    {
        if (!heap_)
            heap_ = std::make_unique<HeapGiveBack>();
        if (heap_->step(kGiveBackStep, kGiveBackStepBytes)) {
            post();
            return;
        }
        heap_.reset(); // frees its pieces
        if (again_) {
            again_ = false;
            post();
            return;
        }
        underWay_ = false;
    }

    std::unique_ptr<HeapGiveBack> heap_;
    bool underWay_ = false; // from the ask to the end of the last pass
    bool again_ = false;
    int asked_ = 0;
};

QPointer<GiveBackTurns> &turnsOfThisThread()
{
    thread_local QPointer<GiveBackTurns> turns;
    return turns;
}

// Without the application's loop: asked and done at once.
int &askedWithoutLoop()
{
    thread_local int asked = 0;
    return asked;
}

} // namespace

void keepFreesShort()
{
#if defined(__GLIBC__)
    // No fast bins: a freed piece joins its free neighbours at once.
    mallopt(M_MXFAST, 0);
#endif
}

void giveBackFreedMemory()
{
    QPointer<GiveBackTurns> &turns = turnsOfThisThread();
    QCoreApplication *const app = QCoreApplication::instance();
    if (!turns && app && app->thread() == QThread::currentThread())
        turns = new GiveBackTurns(app);
    if (turns) {
        turns->ask();
        return;
    }
    ++askedWithoutLoop();
    HeapGiveBack heap;
    while (heap.step(kGiveBackStep, kGiveBackStepBytes)) { }
}

bool giveBackUnderWay()
{
    const QPointer<GiveBackTurns> &turns = turnsOfThisThread();
    return turns && turns->underWay();
}

int giveBacksAsked()
{
    const QPointer<GiveBackTurns> &turns = turnsOfThisThread();
    return askedWithoutLoop() + (turns ? turns->asked() : 0);
}

} // namespace cc::os
