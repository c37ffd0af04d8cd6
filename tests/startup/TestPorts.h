// Ports for a server under test, taken from those free at the moment.
#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QTcpServer>

#include <array>
#include <memory>

namespace cc::startup::test {

// Ports no other program holds at the moment: the four listening ports of a
// server under test, so that tests (and other test runs) do not meet. They are
// taken below the range the system hands out for outgoing connections
// (32768 and up), from a random place: a port picked there is not taken
// meanwhile by the local end of some test's client connection, and tests
// running side by side rarely pick the same one.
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
                if (holders[i]->listen(QHostAddress::Any, next))
                    break;
            }
            numbers[i] = holders[i]->serverPort();
        }
        return {numbers[0], numbers[1], numbers[2], numbers[3]};
    }

    QByteArray settingsGroup() const
    {
        return "\n[Ports]\nUserId=" + QByteArray::number(userId) + "\nClientModule=" + QByteArray::number(clientModule)
               + "\nTransaction=" + QByteArray::number(transaction) + "\nMasterCalendar="
               + QByteArray::number(masterCalendar) + "\n";
    }
};

} // namespace cc::startup::test
