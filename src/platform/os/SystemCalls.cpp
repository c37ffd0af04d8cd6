/*
 * Keeps two process-wide values, a clock offset and a list of requests. The date and time setters
 * record the request and then shift the offset, which ProgramClock adds to the system clock at
 * each reading. The restart and shutdown requests are recorded and told on standard error, with no
 * other effect.
 */
#include "platform/os/SystemCalls.h"

#include "platform/settings/Settings.h"

#include <cstdio>

namespace cc::os {

namespace {

qint64 &offset()
{
    static qint64 ms = 0;
    return ms;
}

QStringList &calls()
{
    static QStringList list;
    return list;
}

void record(const QString &call)
{
    calls().append(call);
}

void tellOperator(const QString &line)
{
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

void moveClockTo(const QDateTime &target)
{
    // The distance is measured from the program clock, which already includes the offset, so it is
    // added and not assigned: with an offset of one hour and a target two hours past now(), the
    // offset becomes three hours.
    offset() += ProgramClock::now().msecsTo(target);
}

} // namespace

QDateTime ProgramClock::now()
{
    return QDateTime::currentDateTime().addMSecs(offset());
}

QDate ProgramClock::today()
{
    return now().date();
}

QTime ProgramClock::time()
{
    return now().time();
}

qint64 ProgramClock::offsetMilliseconds()
{
    return offset();
}

void ProgramClock::reset()
{
    offset() = 0;
}

void setSystemDate(const QDate &date)
{
    // Recorded before the check: an invalid date leaves an entry with nothing after the name, and
    // the clock stays as it was.
    record(QStringLiteral("SetSystemDate ") + date.toString(Qt::ISODate));
    if (date.isValid())
        moveClockTo(QDateTime(date, ProgramClock::time()));
}

void setSystemTime(const QTime &time)
{
    record(QStringLiteral("SetSystemTime ") + time.toString(Qt::ISODate));
    // today() is the shifted date, so a date set earlier survives a change of the time.
    if (time.isValid())
        moveClockTo(QDateTime(ProgramClock::today(), time));
}

void startOnTestDay()
{
    const QString text = settings::Settings::value(QStringLiteral("Test/Today")).toString().trimmed();
    if (text.isEmpty())
        return;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid()) {
        tellOperator(QStringLiteral("[Test] Today is no day (%1): the program clock is the computer's").arg(text));
        return;
    }
    moveClockTo(QDateTime(day, ProgramClock::time()));
    tellOperator(QStringLiteral("the program clock starts on %1 ([Test] Today)").arg(day.toString(Qt::ISODate)));
}

void RestartWindows(int flags)
{
    record(QStringLiteral("RestartWindows %1").arg(flags));
    tellOperator(QStringLiteral("a restart of the computer was asked for (flags %1); this computer is left alone")
                     .arg(flags));
}

void shutdownComputer()
{
    record(QStringLiteral("ShutdownComputer"));
    tellOperator(QStringLiteral("a shutdown of the computer was asked for; this computer is left alone"));
}

QStringList recordedSystemCalls()
{
    return calls();
}

void clearRecordedSystemCalls()
{
    calls().clear();
}

} // namespace cc::os
