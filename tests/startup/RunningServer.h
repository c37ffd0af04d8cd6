// The real server started unattended in a temporary program folder with ports
// of its own, and the probes of the integration tests: which of its ports
// take connections, and one framed exchange on a port.
//
// A test never opens a database file of the folder while the server runs: it
// writes rows before the start or through the server's commands, and reads
// them after stop().
#pragma once

#include "StartedProgram.h"

#include "net/Frame.h"
#include "support/ServerWaits.h"
#include "support/TestClient.h"
#include "support/WhileItWorks.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cc::startup::test {

// The version tag of the server under test (the data guard's default suffix).
inline QString serverVersionTag()
{
    return net::makeVersionTag(u"ZCC");
}

inline bool portTakesConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    const bool connected = socket.waitForConnected(300);
    socket.abort();
    return connected;
}

// True once every port takes connections, awaited while the program works
// towards it (support/WhileItWorks.h); false once it has ended or idled first.
// What the program wrote before it listened is in `errors` then.
inline bool listensWhileItWorks(StartedProgram &program, const QList<quint16> &which)
{
    return cc::test::whileItWorksWaiting(program.working(), [&](int ms) {
        bool all = true;
        for (quint16 port : which)
            all = all && portTakesConnections(port);
        program.readErrorsFor(all ? 1 : ms);
        return all;
    });
}

class RunningServer : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (server && HasFailure())
            std::fprintf(stderr, "---- the server wrote:\n%s\n", qPrintable(server->account()));
    }

    QString folder() const { return home.path(); }

    void start(const QByteArray &moreSettings, const QString &linkPassword = QStringLiteral("demolink"))
    {
        QByteArray settings = unattendedSettings(QStringLiteral("CCTEST"), loginPassword, true, ports);
        settings.replace("LinkPassword=demolink", "LinkPassword=" + linkPassword.toUtf8());
        writeSettingsFile(folder(), settings + moreSettings);
        server = std::make_unique<StartedProgram>(folder(), mode, launcher, environment);
        server->process.waitForStarted(5000);
        afterStart();
    }

    // Called by start() once the program runs: a fixture whose server shows a
    // window first (the log-in panel) answers it here.
    virtual void afterStart() { }

    // Ends the server as SIGTERM does (it closes its files first); false when it
    // idled, still running, or had ended before.
    bool stop()
    {
        server->process.terminate();
        return server->finishes();
    }

    QList<quint16> servicePorts() const { return {ports.userId, ports.transaction, ports.clientModule}; }

    // True once every port takes connections, awaited while the server works
    // towards it.
    bool listens(const QList<quint16> &which) { return listensWhileItWorks(*server, which); }

    // The server as a wait on it sees it at this moment (none before its start).
    cc::test::WorkingProcess working() const { return server ? server->working() : cc::test::WorkingProcess(); }

    // True once `happened` holds, looked at every `everyMs` while the server
    // works towards it (support/WhileItWorks.h): what the test sees of the
    // server's work from outside (a file, a peer of its own).
    bool whileTheServerWorks(const std::function<bool()> &happened, cc::test::Idling idling = {},
                             int everyMs = cc::test::kLookEveryMs) const
    {
        return cc::test::whileItWorks(working(), happened, idling, everyMs);
    }

    // A client of the server on one of its ports; its reads wait while the
    // server works.
    cc::test::TestClient clientOn(quint16 port, const QString &password,
                                  const QString &versionTag = serverVersionTag()) const
    {
        return cc::test::TestClient(port, versionTag, password, server->working());
    }

    bool noneListens(const QList<quint16> &which)
    {
        for (quint16 port : which) {
            if (portTakesConnections(port))
                return false;
        }
        return true;
    }

    // One request on a new connection and the frame that answers it.
    std::optional<cc::test::WireReply> ask(quint16 port, const QString &password, const QString &text,
                                           const QString &versionTag = serverVersionTag()) const
    {
        cc::test::TestClient client = clientOn(port, password, versionTag);
        if (!client.isConnected())
            return std::nullopt;
        client.send(text);
        return client.read();
    }

    QString answer(quint16 port, const QString &password, const QString &text) const
    {
        const auto reply = ask(port, password, text);
        return reply ? reply->text : QStringLiteral("(no answer)");
    }

    QTemporaryDir home;
    TestPorts ports = TestPorts::pick();
    QStringList launcher; // see StartedProgram
    // How start() starts the server: unattended, or with its windows (off
    // screen, unless `environment` names another platform and display).
    StartedProgram::Mode mode = StartedProgram::Mode::Unattended;
    QProcessEnvironment environment;
    QString loginPassword = QStringLiteral("demo");  // what the first start sets and later log-ins type

    std::unique_ptr<StartedProgram> server;
};

} // namespace cc::startup::test
