/*
 * Runs a ccserver child process in a temporary home folder and reports its memory, its CPU time
 * and how it ended. The constructor picks the ports, writes the settings and launches; the launch
 * polls the UserId port, so a started server is one that has accepted a connection. signalEnd()
 * has to come before awaitEnd(), which counts its seconds from the moment stored there. What the
 * server wrote is read back from the stderr file in the home folder, by stop() and through it by
 * awaitEnd().
 */
#include "wire/ServerProcess.h"

#include "wire/WireFrames.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

namespace cc::bench {

namespace {

// Port 0 lets the kernel choose an unused port; the probe closes on return, so the server can bind
// that number itself.
std::uint16_t freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

long statusKb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the field name match whole, not as the beginning of a longer one.
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   5120 kB" the trimmed rest is "5120 kB", and its first word gives 5120.
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

ServerProcess::ServerProcess(const QString &program, const QString &extraSettings)
{
    userId_ = freePort();
    clientModule_ = freePort();
    transaction_ = freePort();
    QFile settings(QDir(home_.path()).filePath(QStringLiteral("ccserver.ini")));
    settings.open(QIODevice::WriteOnly);
    settings.write("[Registry]\nHKEY_LOCAL_MACHINE\\System\\currentcontrolset\\control\\computername\\computername\\"
                   "computername=\"CCBENCH\"\n"
                   "[Unattended]\nRole=server\nLoginPassword=demo\nInfoCenterAddress=127.0.0.1\nInfoCenterModule=4\n"
                   "LinkPassword=demolink\nLocation=BENCH\nMakeCalendar=1\n");
    // The extra settings come last, so a line without a section header of its own falls under
    // [Ports].
    settings.write(QStringLiteral("[Ports]\nUserId=%1\nClientModule=%2\nTransaction=%3\nMasterCalendar=%4\n%5\n")
                       .arg(userId_)
                       .arg(clientModule_)
                       .arg(transaction_)
                       .arg(freePort())
                       .arg(extraSettings)
                       .toUtf8());
    // Closing flushes the settings to disk before the server starts and reads them.
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(env);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setProgram(program);
    process_.setArguments({QStringLiteral("--unattended"), QStringLiteral("--home"), home_.path()});
    launch(QIODevice::Truncate);
}

bool ServerProcess::restart()
{
    if (process_.state() != QProcess::NotRunning)
        return false;
    // Appending keeps what the earlier run wrote to stderr.
    launch(QIODevice::Append);
    return started_;
}

void ServerProcess::launch(QIODevice::OpenMode errorsMode)
{
    started_ = false;
    process_.setStandardErrorFile(QDir(home_.path()).filePath(QStringLiteral("stderr.txt")), errorsMode);
    process_.start();
    // The pauses add up to 20 s (400 times 50 ms), besides the time the attempts take; a server
    // that exits early ends the loop at once, with started_ still false.
    for (int waited = 0; waited < 400 && process_.state() != QProcess::NotRunning; ++waited) {
        WireClient probe;
        if (probe.connect(userId_, 300)) {
            started_ = true;
            return;
        }
        QThread::msleep(50);
    }
}

ServerProcess::~ServerProcess()
{
    stop();
}

long ServerProcess::residentKb() const
{
    return statusKb(pid(), "VmRSS");
}

long ServerProcess::peakResidentKb() const
{
    return statusKb(pid(), "VmHWM");
}

long long ServerProcess::cpuMicros() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command name in parentheses; utime and stime are 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The list starts at field 3, so field 14 is index 11 and field 15 index 12. Cutting at the
    // last parenthesis keeps spaces in the command name from shifting them.
    const long long ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    // At 100 ticks a second, 250 ticks make 2500000 microseconds; multiplying first keeps the
    // fractions of a second.
    return ticks * 1000000LL / sysconf(_SC_CLK_TCK);
}

ServerProcess::Ending ServerProcess::endOnSignal(int timeoutMs)
{
    signalEnd();
    return awaitEnd(timeoutMs);
}

void ServerProcess::signalEnd()
{
    signalledMicros_ = nowMicros();
    process_.terminate();
}

ServerProcess::Ending ServerProcess::awaitEnd(int timeoutMs)
{
    Ending ending;
    // On a time-out the defaults go back (-1, -1, false) and the process is left running.
    if (!process_.waitForFinished(timeoutMs))
        return ending;
    ending.seconds = double(nowMicros() - signalledMicros_) / 1e6;
    ending.exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    // The process has ended by now, so stop() only reads the file here.
    ending.closingLine = stop().contains(QStringLiteral("ccserver: ended after"));
    return ending;
}

QString ServerProcess::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // A server that ignores SIGTERM for 30 s is killed, so that no run leaves it behind.
        if (!process_.waitForFinished(30000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QFile errors(QDir(home_.path()).filePath(QStringLiteral("stderr.txt")));
    errors.open(QIODevice::ReadOnly);
    return QString::fromUtf8(errors.readAll());
}

} // namespace cc::bench
