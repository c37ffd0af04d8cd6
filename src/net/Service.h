// One server socket family (client-module, transaction or user-ID): the listener, the
// connection slots, and the receive step of every connection: reassembly, the version
// and password checks with their two refusals, then the service's command table.
//
// Every message starts its handler as a coroutine at once, in arrival order; a handler
// that waits suspends on its own connection only, so the acknowledgements and
// follow-ups that arrive meanwhile on that connection, and every other connection, are
// handled while it waits.
#pragma once

#include "net/Connection.h"
#include "net/DispatchTable.h"
#include "net/Family.h"
#include "net/Frame.h"
#include "net/ReceiveCheck.h"
#include "net/SlotTable.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <chrono>
#include <memory>
#include <vector>

namespace cc::net {

// The give-up time of unanswered deliveries: the setting "Net/GiveUpSeconds"
// (default 60 s).
std::chrono::milliseconds giveUpFromSettings();

class Service : public QObject {
    Q_OBJECT

public:
    // The version tag is this program's (MakeVersionTag); the password is the one this
    // service expects in the password field of every request.
    Service(Family family, FrameCodec codec, QString password, QObject *parent = nullptr);
    ~Service() override;

    Family family() const { return m_family; }
    const FrameCodec &codec() const { return m_codec; }

    void setPassword(const QString &password) { m_password = password; }
    const QString &password() const { return m_password; }
    // A rule that decides on the password field in place of the fixed password.
    void setPasswordCheck(PasswordMatch check) { m_passwordCheck = std::move(check); }

    void setDispatchTable(DispatchTablePtr table) { m_table = std::move(table); }
    void setGiveUpAfter(std::chrono::milliseconds giveUp) { m_giveUpAfter = giveUp; }

    // Listening on the family's port (a test may pass 0 for any free port).
    bool listen(quint16 port, const QHostAddress &address = QHostAddress::Any);
    void stopListening();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    // Ends every connection (the close-all step before maintenance and at exit).
    void closeAllConnections();

    // The status of the family: connections in use, and whether the count is shown
    // highlighted (set by an accept, cleared when a close leaves no connection).
    int connectionCount() const { return m_slots.inUseCount(); }
    bool countHighlighted() const { return m_highlighted; }
    const SlotTable &slotTable() const { return m_slots; }
    // The connection in a slot; empty when the slot is free.
    ConnectionPtr connection(int slot) const;

Q_SIGNALS:
    void messageArrived();                      // every arrival of at least one byte
    void statusChanged(int count, bool highlighted);
    void connectionAccepted(int slot);
    void connectionReleased(int slot, cc::net::Closure how);
    void sendCompleted(int slot);

private:
    struct SlotRecord {
        ConnectionPtr connection;
        std::shared_ptr<Attachments> slotState = std::make_shared<Attachments>();
    };

    void onNewConnection();
    void onAcceptError();
    void accept(QTcpSocket *socket);
    void release(const ConnectionPtr &connection, Closure how);
    void receiveFramedMessage(const ConnectionPtr &connection, const QByteArray &message);
    void refuse(const ConnectionPtr &connection, const QString &refusal);
    void showStatus();

    Family m_family;
    FrameCodec m_codec;
    QString m_password;
    PasswordMatch m_passwordCheck;
    DispatchTablePtr m_table;
    std::chrono::milliseconds m_giveUpAfter = kDefaultGiveUp;
    QTcpServer m_server;
    QHostAddress m_address;
    quint16 m_port = 0;
    SlotTable m_slots;
    std::vector<SlotRecord> m_records{1};
    bool m_highlighted = false;
};

} // namespace cc::net
