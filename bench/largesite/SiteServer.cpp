/*
 * Runs a real server process on a program folder and measures it from outside. ServerRun scripts
 * the fake info-center, writes the settings, starts the open counter and then the process;
 * listening() polls the ports and ends the counting, while pump() moves the server's standard
 * error into the timed log. timedRequests() then sends requests through a client of that run and
 * collects their times in a Spread. OpenCounter has a thread of its own, whose counts are read
 * only once it has been joined.
 */
#include "largesite/SiteServer.h"

#include "calls/CallRecordText.h"
#include "largesite/LargeSite.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "startup/RunningServer.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>
#include <array>

#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace cc::bench {

QString currentDatabasePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("SvrCC/SvrSumCC.ZCC"));
}

std::shared_ptr<engine::Database> openCurrent(const QString &folder)
{
    settings::Settings::open(folder);
    const QString password
        = QStringLiteral("demo") + dataguard::buildPasswordPieces().CurrentMidPart + QStringLiteral("demo");
    auto db = engine::Engine::instance().defaultWorkspace()->openDatabase(currentDatabasePath(folder), false, false,
                                                                          QStringLiteral(";pwd=") + password);
    // A negative cache_size counts KiB, so this is 1 GiB. It holds for this connection only and is
    // not stored in the file.
    if (const auto connection = engine::FileConnection::find(currentDatabasePath(folder)))
        sqlite3_exec(connection->db(), "PRAGMA cache_size = -1048576", nullptr, nullptr, nullptr);
    return db;
}

// Folders without files are not recreated. A failure leaves the files copied so far in place.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        // QFile::copy makes no folders, and it refuses a target that exists, so copying over an
        // earlier copy returns false.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// ---- OpenCounter ---------------------------------------------------------------

OpenCounter::OpenCounter(const QString &folder)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // An inotify watch covers one folder and not those below it, so each sub-folder gets its own;
    // folders made later are not counted. All watches are set before the thread starts, because
    // read() looks up prefixes_ without a lock.
    watch(folder, QString());
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString path = folders.next();
        // The prefix turns a bare event name into a relative path: SvrSumCC.ZCC in SvrCC counts as
        // SvrCC/SvrSumCC.ZCC.
        watch(path, QDir(folder).relativeFilePath(path) + u'/');
    }
    thread_ = std::thread([this] { read(); });
}

std::map<QString, int> OpenCounter::stop()
{
    // A second call, such as the destructor's, finds the thread already joined and returns the
    // same counts.
    if (thread_.joinable()) {
        stopped_ = true;
        thread_.join();
        close(fd_);
    }
    return opens_;
}

void OpenCounter::watch(const QString &path, const QString &prefix)
{
    const int wd = inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
    if (wd >= 0)
        prefixes_[wd] = prefix;
}

void OpenCounter::read()
{
    // The events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const bool ready = poll(&p, 1, 20) > 0;
        if (!ready) {
            // The stop flag is looked at only when 20 ms pass without an event, so opens already
            // queued are still counted.
            if (stopped_)
                return;
            continue;
        }
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Events vary in length: the name follows the fixed part and takes event->len bytes.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // An overflow event carries no name, so it must be counted before the test below drops
            // nameless events.
            if (event->mask & IN_Q_OVERFLOW)
                ++opens_[QStringLiteral("(events lost)")];
            // An event without a name concerns the watched folder itself; opens of sub-folders are
            // left out too.
            if (!(event->mask & IN_OPEN) || event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            const QString name = QFile::decodeName(event->name);
            if (name.startsWith(u'#')) // a file made without a name (O_TMPFILE): its inode number
                ++opens_[prefixes_[event->wd] + QStringLiteral("(temporary files)")];
            else if (!name.endsWith(QLatin1String("-journal")))
                ++opens_[prefixes_[event->wd] + name];
        }
    }
}

// ---- ServerRun -----------------------------------------------------------------

namespace {

QString tag()
{
    return startup::test::serverVersionTag();
}

} // namespace

ServerRun::ServerRun(const QString &server, const QString &folder, int loginMs)
    : fake_(startup::test::serverVersionTag())
{
    // The script hands out the same two passwords that the clients below log in with.
    fake_.setScripts({fake_.standardCalendarExchange(
        QDate::currentDate(), cc::test::FakeInfoCenter::loopbackModuleMap(kTrnPassword, kLink), {})});
    startup::test::writeSettingsFile(folder,
                                     startup::test::unattendedSettings(QStringLiteral("CCTEST"),
                                                                       QStringLiteral("demo"), true, ports)
                                         + "[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort="
                                         + QByteArray::number(fake_.port())
                                         + "\nLoginMilliseconds=" + QByteArray::number(loginMs)
                                         + "\n[Net]\nGiveUpSeconds=600\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(env);
    // Counting starts after the settings file is written, which keeps that open out, and before
    // the process starts, which keeps its first opens in.
    opens_.emplace(folder);
    clock_.start();
    process_.start(server, {QStringLiteral("--unattended"), QStringLiteral("--home"), folder});
}

// `ms` runs from this call, but the returned time runs from the start of the process: called 300
// ms after it, with the ports open 400 ms later, it returns about 700.
std::optional<qint64> ServerRun::listening(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        const std::array<quint16, 3> service{ports.userId, ports.clientModule, ports.transaction};
        if (std::all_of(service.begin(), service.end(), startup::test::portTakesConnections)) {
            const qint64 took = clock_.elapsed();
            // The counts cover the start only; opens after this point are not seen.
            opensAtStart_ = opens_->stop();
            return took;
        }
        pump(20);
    }
    opensAtStart_ = opens_->stop();
    return std::nullopt;
}

void ServerRun::pump(int ms)
{
    process_.waitForReadyRead(ms);
    // Bytes after the last newline wait in pending_ for the rest of their line: "ab\ncd" logs "ab"
    // and keeps "cd".
    pending_ += process_.readAllStandardError();
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        // The time is that of reading, so a line written between two pumps is stamped at the later
        // one.
        log_.push_back({clock_.elapsed(), QString::fromUtf8(pending_.left(end))});
        pending_.remove(0, end + 1);
    }
}

// True also when the process had already ended by itself; false means that it outlasted the two
// minutes and was killed.
bool ServerRun::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return true;
    process_.terminate();
    const bool ended = process_.waitForFinished(120000);
    // Collects the last lines, written while the server was closing.
    pump();
    if (!ended) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    return ended;
}

test::TestClient ServerRun::clientModule() const
{
    return test::TestClient(ports.clientModule, tag(), kLink);
}

test::TestClient ServerRun::transaction() const
{
    return test::TestClient(ports.transaction, tag(), kTrnPassword);
}

test::TestClient ServerRun::userId() const
{
    return test::TestClient(ports.userId, tag(), kLink);
}

QString ServerRun::logText() const
{
    QString all;
    for (const LogLine &line : log_)
        all += line.text + u'\n';
    return all;
}

// ---- Spread --------------------------------------------------------------------

void Spread::fail(const QString &reply)
{
    // Only the first failing reply is kept, cut to 120 characters; later ones just raise the
    // count.
    if (failures++ == 0)
        firstFailure = reply.left(120);
}

double Spread::medianMs() const
{
    if (micros.empty())
        return -1;
    std::vector<qint64> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    // With an even count this takes the upper of the two middle values: 10, 20, 30 and 40 µs give
    // index 2, so 0.03 ms. Without any time the result is -1.
    return double(sorted[sorted.size() / 2]) / 1000.0;
}

double Spread::maxMs() const
{
    return micros.empty() ? -1 : double(*std::max_element(micros.begin(), micros.end())) / 1000.0;
}

Spread timedRequests(ServerRun &run, test::TestClient client, const std::vector<QString> &requests,
                     const QString &done, const QString &acknowledge)
{
    Spread spread;
    client.sendWithoutDelay();
    for (const QString &request : requests) {
        QElapsedTimer clock;
        clock.start();
        client.send(request);
        const QString reply = client.readText(600000);
        // The clock is read before the acknowledgement and the pump, so neither counts. A failed
        // request adds no time to the spread.
        const qint64 us = clock.nsecsElapsed() / 1000;
        if (reply.startsWith(done))
            spread.add(us);
        else
            spread.fail(reply.isEmpty() ? QStringLiteral("(no answer)") : reply);
        if (!acknowledge.isEmpty() && reply.startsWith(acknowledge))
            client.send(acknowledge);
        // Empties the server's standard error between requests; a full pipe would block the server
        // as it writes.
        run.pump();
    }
    return spread;
}

QString callRecordSave(const LargeSite &site, int customer, int k)
{
    return callRecordSave(site, customer, QStringLiteral("WS01/LS-%1").arg(k), QStringLiteral("SP-0001"));
}

QString callRecordSave(const LargeSite &site, int customer, const QString &reference, const QString &orderNumber)
{
    // With 100 sub-routes, customer 237 is C000238 in sub-route 37, SR00038, whose salesman 3 is
    // S0004.
    const int subRoute = site.subRouteOf(customer);
    return QStringLiteral("0@@SaveCallCycle@@MOD01")
           + calls::test::successCall(LargeSite::customerCode(customer))
                 .put({{1, LargeSite::salesmanCode(LargeSite::salesmanOf(subRoute)).leftJustified(20)},
                       {141, reference.leftJustified(20)},
                       {181, site.outletTypeOf(customer).leftJustified(20)},
                       {281, orderNumber.leftJustified(20)},
                       {301, LargeSite::subRouteCode(subRoute).leftJustified(20)},
                       {601, QStringLiteral("0 ")}})
                 .text();
}

} // namespace cc::bench
