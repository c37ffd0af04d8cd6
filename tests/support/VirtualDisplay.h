// An X server of a test's own (Xvfb), and with it the end of a program a test
// started (EndProgram.h).
#pragma once

#include "support/EndProgram.h"

#include <QDeadlineTimer>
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
        process_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
        QDeadlineTimer deadline(10000);
        QByteArray number;
        while (!number.contains('\n') && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            number += process_.readAllStandardOutput();
        }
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
