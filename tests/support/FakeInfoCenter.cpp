/*
 * Plays the answering side of a calendar link from a prepared list of steps. The builders turn
 * calendar data into framed bytes on the caller's thread; the server thread takes one connection
 * at a time, copies its script and runs the steps in order. Scripts and received frames pass
 * between the threads under one mutex, the stop flag and the counters are atomic. Scripts must be
 * set before the client connects, for a connection accepted without one is dropped at once.
 */
#include "support/FakeInfoCenter.h"
#include "support/ServerWaits.h"
#include "support/TestClient.h"

#include "calendar/year/CalendarPosition.h"
#include "calendar/service/MapMessages.h"
#include "calendar/year/YearTable.h"
#include "startup/UnattendedCalendar.h"

#include "platform/text/Cp1252.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

namespace cc::test {

namespace {

constexpr int kHeader = 10;
constexpr int kTag = 20;
constexpr int kPollMs = 20;
// How long a script's read waits for the server's next frame before the
// script ends: a peer's patience, scaled as the tests' bounds are in a
// sanitizer build, where a server on a busy machine may take seconds to send
// what it sends at once elsewhere.
constexpr int kReadTimeoutMs = serverWait(5000);

// Blanks fill a short text and a long one is cut, so the fields behind it keep their offsets. The
// width is counted in characters, which matches bytes because Windows-1252 uses one byte for each.
QByteArray field(const QString &text, int width)
{
    return cc::text::toCp1252(text.leftJustified(width, u' ', true));
}

// Takes one whole frame off the front of the buffer.
std::optional<QByteArray> takeFrame(QByteArray &buffer)
{
    // The header counts the body alone: a header of 25 needs 35 bytes in the buffer. Until they
    // are there the buffer stays untouched, so the caller can try again after more bytes.
    if (buffer.size() < kHeader)
        return std::nullopt;
    bool ok = false;
    const int length = buffer.left(kHeader).trimmed().toInt(&ok);
    if (!ok || buffer.size() < kHeader + length)
        return std::nullopt;
    QByteArray frame = buffer.left(kHeader + length);
    buffer.remove(0, kHeader + length);
    return frame;
}

bool isRefusal(const QByteArray &body)
{
    // These two bodies carry no version tag or password field, so their text starts right behind
    // the header.
    return body == "Wrong Version !" || body == "Invalid Password !";
}

} // namespace

FakeInfoCenter::Step FakeInfoCenter::reply(const QString &text, const QString &versionTag) const
{
    const QByteArray body = field(versionTag.isEmpty() ? versionTag_ : versionTag, kTag) + cc::text::toCp1252(text);
    return raw(TestClient::frameOf(body));
}

std::vector<calendar::ConnectionMapRow> FakeInfoCenter::loopbackModuleMap(const QString &transactionPassword,
                                                                          const QString &linkPassword)
{
    std::vector<calendar::ConnectionMapRow> map = calendar::newConnectionMapRows();
    map[1] = {QStringLiteral("127.0.0.1"), transactionPassword, 1};
    map[4] = {QStringLiteral("127.0.0.1"), linkPassword, 4};
    return map;
}

FakeInfoCenter::Script FakeInfoCenter::standardCalendarExchange(
    const QDate &today, const std::vector<calendar::ConnectionMapRow> &moduleMap,
    const std::vector<calendar::RegistrationRow> &registrations, std::optional<QDate> blockWorkingDate) const
{
    // For a day in 2031 the years 2030, 2031 and 2032 are loaded, so a day at either end of the
    // year still has its neighbours.
    calendar::YearCalendars calendars;
    for (int year = today.year() - 1; year <= today.year() + 1; ++year)
        calendars.add(calendar::YearCalendar(year, startup::standardYearCalendar(year)));
    const calendar::PositionResult found = calendar::findCalenderPosition(calendars, today, {});
    calendar::AcceptedPosition accepted;
    accepted.position = found.values.position;
    accepted.locationName = QStringLiteral("FAKE CENTER");
    accepted.workingDate = today;
    accepted.timeOfDay = QTime(12, 0);
    // A given date changes the block alone; the accepted position above keeps today as its working
    // date.
    return calendarExchange(accepted, moduleMap, registrations,
                            calendar::CalendarBlock::of(blockWorkingDate.value_or(today), found.values, 0));
}

FakeInfoCenter::Script FakeInfoCenter::calendarExchange(const calendar::AcceptedPosition &accepted,
                                                        const std::vector<calendar::ConnectionMapRow> &moduleMap,
                                                        const std::vector<calendar::RegistrationRow> &registrations,
                                                        const calendar::CalendarBlock &block) const
{
    // The first read takes the log-in, the second the map request; the map must not go out before
    // it.
    Script script{read(), reply(calendar::acceptedText(accepted)), read()};
    for (const calendar::OutgoingMessage &message : calendar::connectionMapExchange(moduleMap, registrations, block)) {
        script.push_back(reply(message.text));
        // The next message is held back until a frame arrives; if none comes in time, the script
        // ends here.
        if (message.awaitsAcknowledgement)
            script.push_back(read());
    }
    script.push_back(holdOpen());
    return script;
}

FakeInfoCenter::Script FakeInfoCenter::answer(const QString &text, const QString &versionTag) const
{
    return {read(), reply(text, versionTag), holdOpen()};
}

FakeInfoCenter::Script FakeInfoCenter::peerRefusal(const QString &refusal)
{
    return {read(), raw(TestClient::frameOf(cc::text::toCp1252(refusal))), close()};
}

FakeInfoCenter::FakeInfoCenter(QString versionTag)
    : versionTag_(std::move(versionTag))
{
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    thread_ = std::thread([this, &listening] { serve(listening); });
    // Waits until the thread is listening, so port() is valid as soon as the constructor returns.
    port_ = port.get();
}

FakeInfoCenter::~FakeInfoCenter()
{
    // The flag has to be set before the join, because the thread leaves its loops by polling it. A
    // send in progress can delay the end by up to a second.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void FakeInfoCenter::setScripts(std::vector<Script> scripts)
{
    const std::lock_guard lock(mutex_);
    scripts_ = std::move(scripts);
}

QList<QByteArray> FakeInfoCenter::frames() const
{
    const std::lock_guard lock(mutex_);
    return frames_;
}

QStringList FakeInfoCenter::requestTexts() const
{
    QStringList texts;
    for (const QByteArray &frame : frames()) {
        const QByteArray body = frame.mid(kHeader);
        // Skips the 20-byte tag and the 20-byte password: a body of 65 bytes gives 25 bytes of
        // text.
        texts << cc::text::fromCp1252(isRefusal(body) ? body : body.mid(2 * kTag));
    }
    return texts;
}

bool FakeInfoCenter::waitForFrames(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The count runs from the fake's construction, since recorded frames are never cleared.
    while (frames().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

void FakeInfoCenter::record(const QByteArray &frame)
{
    const std::lock_guard lock(mutex_);
    frames_ << frame;
}

void FakeInfoCenter::serve(std::promise<quint16> &listening)
{
    // The server is created in the thread that uses it, as Qt sockets belong to their creating
    // thread. The blocking wait calls stand in for an event loop.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    listening.set_value(server.serverPort());
    while (!stop_) {
        if (!server.waitForNewConnection(kPollMs))
            continue;
        QTcpSocket *socket = server.nextPendingConnection();
        const int index = connections_++;
        Script script;
        {
            const std::lock_guard lock(mutex_);
            // With two scripts, connections 0 and 1 take their own and connection 5 takes script
            // 1. The index isn't reset by setScripts, so a new list is entered at the running
            // number.
            if (!scripts_.empty())
                script = scripts_[std::min<size_t>(size_t(index), scripts_.size() - 1)];
        }
        play(*socket, script);
        socket->abort();
        delete socket;
        // Counted last, so a test that sees the number rise finds all the connection's recorded
        // frames in place.
        ++ended_;
    }
}

void FakeInfoCenter::play(QTcpSocket &socket, const Script &script)
{
    QByteArray buffer;
    // More bytes from the link; false when it closed (or the fake stops).
    const auto receive = [&] {
        if (stop_)
            return false;
        if (socket.waitForReadyRead(kPollMs) || socket.bytesAvailable() > 0) {
            buffer += socket.readAll();
            return true;
        }
        // A poll that brought nothing still counts as success while the link is up; the callers
        // loop and check their own deadline.
        return socket.state() == QAbstractSocket::ConnectedState;
    };
    for (const Step &step : script) {
        switch (step.kind) {
        case Step::Kind::Read: {
            const QDeadlineTimer deadline(kReadTimeoutMs);
            std::optional<QByteArray> frame;
            // The buffer is tried before the link, so a frame that came together with an earlier
            // one is found without waiting.
            while (!(frame = takeFrame(buffer))) {
                if (deadline.hasExpired() || !receive())
                    return;
            }
            record(*frame);
            break;
        }
        case Step::Kind::Send:
            socket.write(step.bytes);
            socket.waitForBytesWritten(1000);
            break;
        case Step::Kind::HoldOpen:
            for (;;) {
                // Frames left over from earlier reads are recorded first, then those of each new
                // batch.
                while (std::optional<QByteArray> frame = takeFrame(buffer))
                    record(*frame);
                if (!receive())
                    return;
            }
        case Step::Kind::Close:
            socket.disconnectFromHost();
            return;
        }
    }
}

} // namespace cc::test
