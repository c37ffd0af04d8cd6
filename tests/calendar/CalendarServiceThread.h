// The master calendar service running in a server thread of its own, started
// through its start-up entry on a free loopback port, for tests that play a
// module against it with TestClient from the test thread. Build the database
// fixture before starting it; while it runs, reach its state through onServer().
#pragma once

#include "calendar/MasterCalendarService.h"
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
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        onServer([this] {
            m_start = cc::test::awaitTask(startMasterCalendarService(cc::calendar::testing::masterCalendarTable(), 0, QHostAddress::LocalHost));
            if (MasterCalendarService *service = masterCalendarService())
                m_port = service->port();
        });
    }

    ~CalendarServiceThread()
    {
        onServer([] { stopMasterCalendarService(); });
        // Quit after the waiters woken by the close have run.
        QMetaObject::invokeMethod(m_context, [this] { m_thread.quit(); }, Qt::QueuedConnection);
        m_thread.wait();
        delete m_context;
    }

    CalendarServiceThread(const CalendarServiceThread &) = delete;
    CalendarServiceThread &operator=(const CalendarServiceThread &) = delete;

    MasterCalendarStart start() const { return m_start; }
    quint16 port() const { return m_port; }

    template <class F>
    void onServer(F work)
    {
        QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    MasterCalendarStart m_start = MasterCalendarStart::PortTaken;
    quint16 m_port = 0;
};

} // namespace cc::calendar::testing
