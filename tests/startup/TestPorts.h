// Ports for a server under test, taken from those free at the moment.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTcpServer>

#include <array>
#include <memory>
#include <vector>

namespace cc::startup::test {

// Ports no other program holds at the moment: the four listening ports of a
// server under test, so that tests (and other test runs) do not meet. They are
// taken below the range the system hands out for outgoing connections
// (32768 and up), from a random place: a port picked there is not taken
// meanwhile by the local end of some test's client connection, and tests
// running side by side rarely pick the same one. A port is also reserved by a
// lock file for as long as the test process lives: between the pick and the
// moment the server under test listens, the port is free, and without the
// reservation another test could pick it and meet the wrong server.
struct TestPorts {
    quint16 userId = 0;
    quint16 clientModule = 0;
    quint16 transaction = 0;
    quint16 masterCalendar = 0;

    static TestPorts pick()
    {
        constexpr quint16 kFirst = 20000;
        constexpr quint16 kCount = 12000; // up to 31999
        std::array<std::unique_ptr<QTcpServer>, 4> holders;
        std::array<quint16, 4> numbers{};
        quint16 next = kFirst + quint16(QRandomGenerator::global()->bounded(kCount));
        for (size_t i = 0; i < holders.size(); ++i) {
            holders[i] = std::make_unique<QTcpServer>();
            for (int tries = 0; tries < kCount; ++tries) {
                next = next + 1 >= kFirst + kCount ? kFirst : next + 1;
                if (reserve(next) && holders[i]->listen(QHostAddress::Any, next))
                    break;
            }
            numbers[i] = holders[i]->serverPort();
        }
        return {numbers[0], numbers[1], numbers[2], numbers[3]};
    }

    // True when this process now holds the port's reservation (kept to its end).
    static bool reserve(quint16 port)
    {
        static std::vector<std::unique_ptr<QLockFile>> held;
        const QString folder = QDir::temp().filePath(QStringLiteral("cc-test-ports"));
        QDir().mkpath(folder);
        auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/%1.lock").arg(port));
        if (!lock->tryLock(0))
            return false;
        held.push_back(std::move(lock));
        return true;
    }

    QByteArray settingsGroup() const
    {
        return "\n[Ports]\nUserId=" + QByteArray::number(userId) + "\nClientModule=" + QByteArray::number(clientModule)
               + "\nTransaction=" + QByteArray::number(transaction) + "\nMasterCalendar="
               + QByteArray::number(masterCalendar) + "\n";
    }
};

} // namespace cc::startup::test
