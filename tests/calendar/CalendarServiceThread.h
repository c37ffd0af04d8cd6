// The master calendar service running in a server thread of its own, started
// through its start-up entry on a free loopback port, for tests that play a
// module against it with TestClient from the test thread. Build the database
// fixture before starting it; while it runs, reach its state through onServer().
#pragma once

#include "calendar/service/MasterCalendarService.h"
#include "calendar/MasterCalendarTable.h"
#include "support/AwaitTask.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QThread>

namespace cc::calendar::testing {

class CalendarServiceThread {
public:
    CalendarServiceThread()
    {
        context_ = new QObject;
        context_->moveToThread(&thread_);
        thread_.start();
        onServer([this] {
            start_ = cc::test::awaitTask(startMasterCalendarService(cc::calendar::testing::masterCalendarTable(), 0, QHostAddress::LocalHost));
            if (MasterCalendarService *service = masterCalendarService())
                port_ = service->port();
        });
    }

    ~CalendarServiceThread()
    {
        onServer([] { stopMasterCalendarService(); });
        // Quit after the waiters woken by the close have run.
        QMetaObject::invokeMethod(context_, [this] { thread_.quit(); }, Qt::QueuedConnection);
        thread_.wait();
        delete context_;
    }

    CalendarServiceThread(const CalendarServiceThread &) = delete;
    CalendarServiceThread &operator=(const CalendarServiceThread &) = delete;

    MasterCalendarStart start() const { return start_; }
    quint16 port() const { return port_; }

    template <class F>
    void onServer(F work)
    {
        QMetaObject::invokeMethod(context_, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread_;
    QObject *context_ = nullptr;
    MasterCalendarStart start_ = MasterCalendarStart::PortTaken;
    quint16 port_ = 0;
};

} // namespace cc::calendar::testing
