// Ports for a server under test, taken from those free at the moment.
#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <array>
#include <memory>

namespace cc::startup::test {

// Ports no other program holds at the moment: the four listening ports of a
// server under test, so that tests (and other test runs) do not meet.
struct TestPorts {
    quint16 userId = 0;
    quint16 clientModule = 0;
    quint16 transaction = 0;
    quint16 masterCalendar = 0;

    static TestPorts pick()
    {
        std::array<std::unique_ptr<QTcpServer>, 4> holders;
        std::array<quint16, 4> numbers{};
        for (size_t i = 0; i < holders.size(); ++i) {
            holders[i] = std::make_unique<QTcpServer>();
            holders[i]->listen(QHostAddress::LocalHost, 0);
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
