// An X server of a test's own (Xvfb), and with it the end of a program a test
// started (EndProgram.h).
#pragma once

#include "support/EndProgram.h"
#include "support/WhileItWorks.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace cc::test {

// An X server of its own for the test: Xvfb picks a free display number and
// writes it on the descriptor named by -displayfd once it takes clients, so
// tests running side by side never share a display. `screen` is its size and
// depth ("1024x768x24"). Ended with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString &screen = QStringLiteral("1280x1024x24"))
    {
        // -noreset: an X server that resets as its last client leaves refuses
        // a client that connects meanwhile, now and then ("could not connect
        // to display"); the tests' tools come and go as clients all the time.
        process_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                        QStringLiteral("0"), screen});
        // It writes the number once it takes clients: as long as it works
        // towards it on a busy machine (WhileItWorks.h).
        QByteArray number;
        whileItWorksWaiting(WorkingProcess(process_.processId()), [&](int ms) {
            process_.waitForReadyRead(ms);
            number += process_.readAllStandardOutput();
            return number.contains('\n');
        });
        if (number.contains('\n'))
            name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay() { endProgram(process_); }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N"; empty when the server did not start.
    QString name() const { return name_; }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QProcess process_;
    QString name_;
};

} // namespace cc::test
