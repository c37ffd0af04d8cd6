// The real server for the benchmarks: started unattended in a fresh program folder
// with its own ports (a demo set-up that serves at once), its standard error kept in
// a file of that folder, and its memory read from /proc.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace cc::bench {

// A figure in kB of /proc/<pid>/status ("VmRSS", "VmHWM"); -1 when unread.
long statusKb(qint64 pid, const char *field);

class ServerProcess {
public:
    // `program`: the ccserver to run; `extraSettings`: lines added to its settings file.
    ServerProcess(const QString &program, const QString &extraSettings = {});
    ~ServerProcess();

    bool started() const { return started_; }
    // Starts the server again on the same folder and ports once it has ended
    // (its standard error goes on in the same file); true once it listens.
    bool restart();
    std::uint16_t userIdPort() const { return userId_; }
    std::uint16_t clientModulePort() const { return clientModule_; }
    std::uint16_t transactionPort() const { return transaction_; }
    // The program folder (removed with this object).
    QString home() const { return home_.path(); }
    qint64 pid() const { return process_.processId(); }
    // Resident memory now and at its peak, in kB (from /proc/<pid>/status).
    long residentKb() const;
    long peakResidentKb() const;
    // CPU time used so far (user and system), in microseconds.
    long long cpuMicros() const;
    // Ends the server; its standard error.
    QString stop();

    // How the server ended on SIGTERM: the seconds from the signal to its exit
    // (-1 when it did not end within the time), its exit code and whether it
    // wrote its closing line.
    struct Ending {
        double seconds = -1;
        int exitCode = -1;
        bool closingLine = false;
    };
    Ending endOnSignal(int timeoutMs = 60000);
    // The same in two steps, so that the caller's clients go on meanwhile:
    // SIGTERM now, then the wait for the exit.
    void signalEnd();
    Ending awaitEnd(int timeoutMs = 60000);
    // When the last SIGTERM went (nowMicros()).
    std::int64_t signalledMicros() const { return signalledMicros_; }

private:
    void launch(QIODevice::OpenMode errorsMode);

    QTemporaryDir home_;
    QProcess process_;
    std::uint16_t userId_ = 0;
    std::uint16_t clientModule_ = 0;
    std::uint16_t transaction_ = 0;
    bool started_ = false;
    std::int64_t signalledMicros_ = 0;
};

} // namespace cc::bench
