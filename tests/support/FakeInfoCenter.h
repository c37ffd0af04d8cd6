// A fake info-center for tests: a loopback server on a free port, in a thread
// of its own, that plays the master calendar service's side of the info-center
// link from a script, framing its replies as TestClient does. Each connection
// it accepts takes the next script (the last one serves every later
// connection); every frame it receives is recorded as it arrived.
//
//   FakeInfoCenter fake(versionTag);
//   fake.setScripts({fake.calendarExchange(accepted, map, stations, block)});
//   settings: [InfoCenter] Port = fake.port() (or the link-port table's entry)
//
// The texts of a standard exchange come from the calendar's own builders
// (acceptedText, the map messages, the calendar block).
#pragma once

#include "calendar/link/CalendarBlock.h"
#include "calendar/modulemap/ModuleMap.h"
#include "calendar/service/PositionReply.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QTcpSocket;

namespace cc::test {

class FakeInfoCenter {
public:
    struct Step {
        enum class Kind {
            Read,      // wait for one frame (recorded); the script ends when none comes
            Send,      // send bytes
            HoldOpen,  // record what comes until the link closes (or the fake stops)
            Close,     // close the connection
        };
        Kind kind = Kind::Read;
        QByteArray bytes;
    };
    using Script = std::vector<Step>;

    // Steps.
    static Step read() { return {Step::Kind::Read, {}}; }
    static Step holdOpen() { return {Step::Kind::HoldOpen, {}}; }
    static Step close() { return {Step::Kind::Close, {}}; }
    static Step raw(QByteArray bytes) { return {Step::Kind::Send, std::move(bytes)}; }
    // A reply frame: length header, the version tag (the fake's own when
    // empty), the text in Windows-1252.
    Step reply(const QString &text, const QString &versionTag = {}) const;

    // A module map that sends the transaction port (module 1) and the client
    // link (module 4) to this computer with their passwords: the map a server
    // under test needs to open its transaction port.
    static std::vector<calendar::ConnectionMapRow> loopbackModuleMap(const QString &transactionPassword,
                                                                     const QString &linkPassword);

    // Scripts of the usual exchanges.
    // The log-in accepted with the position, then on the map request the module
    // map and the work-stations (each waiting for its acknowledgement; an empty
    // list as an empty message) and the calendar block; then held open.
    Script calendarExchange(const calendar::AcceptedPosition &accepted,
                            const std::vector<calendar::ConnectionMapRow> &moduleMap,
                            const std::vector<calendar::RegistrationRow> &registrations,
                            const calendar::CalendarBlock &block) const;
    // The same on a day of a standard calendar (this year's, the one before
    // and the one after), accepted at noon by "FAKE CENTER". The calendar
    // block carries `blockWorkingDate` as its working date when one is given
    // (an invalid date goes out as day 0: none), else the day itself.
    Script standardCalendarExchange(const QDate &today, const std::vector<calendar::ConnectionMapRow> &moduleMap,
                                    const std::vector<calendar::RegistrationRow> &registrations,
                                    std::optional<QDate> blockWorkingDate = std::nullopt) const;
    // The log-in answered with a text (a refusal, "WAIT-PLEASE", ...), then held open.
    Script answer(const QString &text, const QString &versionTag = {}) const;
    // The log-in read and never answered.
    static Script silence() { return {read(), holdOpen()}; }
    // The log-in refused with the link's own refusal ("Wrong Version !" or
    // "Invalid Password !", length header only), then closed.
    static Script peerRefusal(const QString &refusal);

    explicit FakeInfoCenter(QString versionTag);
    ~FakeInfoCenter();
    FakeInfoCenter(const FakeInfoCenter &) = delete;
    FakeInfoCenter &operator=(const FakeInfoCenter &) = delete;

    quint16 port() const { return port_; }
    const QString &versionTag() const { return versionTag_; }

    void setScripts(std::vector<Script> scripts);

    // Every whole frame received, header included, in order of arrival.
    QList<QByteArray> frames() const;
    // The text of each frame behind the header, the version tag and the
    // password field (a frame without them: its text behind the header).
    QStringList requestTexts() const;
    int connections() const { return connections_.load(); }
    // The connections that have ended, closed by the link or by the script:
    // the server closes the link once it has the calendar block, and goes on
    // with the calendar arrival.
    int endedConnections() const { return ended_.load(); }
    // Waits until this many frames came (true) or the time is up: a link in
    // the test's own process (a server process is awaited while it works,
    // on frames()).
    bool waitForFrames(int count, int timeoutMs = 3000) const;

private:
    void serve(std::promise<quint16> &listening);
    void play(QTcpSocket &socket, const Script &script);
    void record(const QByteArray &frame);

    QString versionTag_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> ended_{0};
    mutable std::mutex mutex_;
    std::vector<Script> scripts_;
    QList<QByteArray> frames_;
    std::thread thread_;
};

} // namespace cc::test
