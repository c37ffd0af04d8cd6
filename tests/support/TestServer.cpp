#include "support/TestServer.h"

#include "support/TestCommands.h"

#include <QDeadlineTimer>
#include <QHostAddress>

#include <dlfcn.h>

namespace cc::test {

namespace {

// The cipher library under the engine keeps state per thread (its random
// generators) and frees it while the thread exits, which can still be going on
// when wait() has returned and the test process ends: the leak check at exit
// then reports it. Freed here, on the server thread, before the thread ends.
void releaseThreadCipherState()
{
    using Stop = void (*)();
    if (const auto stop = reinterpret_cast<Stop>(dlsym(RTLD_DEFAULT, "OPENSSL_thread_stop")))
        stop();
}

} // namespace

TestServer::TestServer(Options options)
    : options_(std::move(options))
    , versionTag_(cc::net::makeVersionTag(options_.dataSuffix))
{
    if (!options_.table)
        options_.table = testCommandTable();
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(context_, [this] {
        service_ = new cc::net::Service(options_.family, cc::net::FrameCodec(versionTag_), options_.password);
        service_->setDispatchTable(options_.table);
        service_->setGiveUpAfter(options_.giveUpAfter);
        QObject::connect(service_, &cc::net::Service::messageArrived, [this] { ++arrivals_; });
        service_->listen(0, QHostAddress::LocalHost);
        port_ = service_->port();
    }, Qt::BlockingQueuedConnection);
}

TestServer::~TestServer()
{
    QMetaObject::invokeMethod(context_, [this] {
        delete service_;
        service_ = nullptr;
    }, Qt::BlockingQueuedConnection);
    // Quit after the waiters woken by the close have run.
    QMetaObject::invokeMethod(context_, [this] {
        releaseThreadCipherState();
        thread_.quit();
    }, Qt::QueuedConnection);
    thread_.wait();
    delete context_;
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

bool TestServer::waitForArrivals(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (arrivals() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace cc::test
