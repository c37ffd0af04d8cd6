#include "postingend/BusyProcesses.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cc::bench {

BusyProcesses::BusyProcesses(int count)
{
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Nothing but a spin (the only safe work after a fork of a
            // process with threads); it ends with the benchmark.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long spins = 0;
            for (;;)
                spins = spins + 1;
        }
        if (child > 0)
            children_.push_back(child);
    }
}

BusyProcesses::~BusyProcesses()
{
    for (const pid_t child : children_)
        ::kill(child, SIGKILL);
    for (const pid_t child : children_)
        ::waitpid(child, nullptr, 0);
}

QString loadAverages()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return QString::fromLatin1(fields.mid(0, 3).join(' '));
}

} // namespace cc::bench
