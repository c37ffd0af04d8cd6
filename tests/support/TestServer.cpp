#include "support/TestServer.h"

#include "support/TestCommands.h"

#include <QDeadlineTimer>
#include <QHostAddress>

namespace cc::test {

TestServer::TestServer(Options options)
    : m_options(std::move(options))
    , m_versionTag(cc::net::MakeVersionTag(m_options.dataSuffix))
{
    if (!m_options.table)
        m_options.table = testCommandTable();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_context, [this] {
        m_service = new cc::net::Service(m_options.family, cc::net::FrameCodec(m_versionTag), m_options.password);
        m_service->setDispatchTable(m_options.table);
        m_service->setGiveUpAfter(m_options.giveUpAfter);
        QObject::connect(m_service, &cc::net::Service::messageArrived, [this] { ++m_arrivals; });
        m_service->listen(0, QHostAddress::LocalHost);
        m_port = m_service->port();
    }, Qt::BlockingQueuedConnection);
}

TestServer::~TestServer()
{
    QMetaObject::invokeMethod(m_context, [this] {
        delete m_service;
        m_service = nullptr;
    }, Qt::BlockingQueuedConnection);
    // Quit after the waiters woken by the close have run.
    QMetaObject::invokeMethod(m_context, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_context;
}

bool TestServer::waitForConnectionCount(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (connectionCount() != count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace cc::test
