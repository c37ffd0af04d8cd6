/*
 * Reports on standard error a watchdog that falls due while its message still waits for an
 * acknowledgement. logResendDue() decides whether there is anything to report and gathers the time
 * and the unread input; resendLine() only formats them.
 */
#include "net/ResendLog.h"

#include "platform/settings/Settings.h"

#include <chrono>
#include <cstdio>

namespace cc::net {

namespace {

constexpr qsizetype kTextShown = 80;

const char *waitFlagName(WaitFlag flag)
{
    switch (flag) {
    case WaitFlag::Send: return "send";
    case WaitFlag::Record: return "record";
    case WaitFlag::Customer: return "customer";
    case WaitFlag::List: return "list";
    case WaitFlag::AllAtOnce: return "all-at-once";
    case WaitFlag::Data: return "data";
    case WaitFlag::History: return "history";
    }
    // Reached only by a value outside the cases; without a default label, compilers can warn of an
    // enumerator left out.
    return "?";
}

QLatin1String yesNo(bool on)
{
    return on ? QLatin1String("yes") : QLatin1String("no");
}

} // namespace

bool resendsLogged()
{
    return cc::settings::Settings::value(QStringLiteral("Net/LogResends"), false).toBool();
}

QString resendLine(const Connection &connection, WaitFlag flag, QStringView text, qint64 dueMs,
                   const UnreadInput &input, qint64 nowMicros)
{
    const ByteStream *stream = connection.stream();
    // The message text is filled in last, since a "%1" inside it would be taken for a place marker
    // by a later arg(). Both times become seconds: 812402117 microseconds print as 812.402117 and
    // a due time of 812398 ms as 812.398. Any negative due time prints as -1.
    return QStringLiteral("resend due t=%1 due=%2 family=%3 slot=%4 flag=%5 network=%6 readahead=%7 frames=%8 "
                          "ack-whole=%9 ack-behind=%10 unsent=%11 text=%12")
        .arg(double(nowMicros) / 1e6, 0, 'f', 6)
        .arg(dueMs < 0 ? QStringLiteral("-1") : QString::number(double(dueMs) / 1e3, 'f', 3))
        .arg(QLatin1String(familyName(connection.family())))
        .arg(connection.slot())
        .arg(QLatin1String(waitFlagName(flag)))
        .arg(input.inNetwork)
        .arg(input.readAhead)
        .arg(input.wholeFrames)
        .arg(yesNo(input.acknowledgementWhole), yesNo(input.acknowledgementBehind))
        .arg(stream ? stream->bytesToWrite() : 0)
        .arg(text.left(kTextShown));
}

void logResendDue(const Connection &connection, WaitFlag flag, QStringView text, qint64 dueMs)
{
    // The setting is looked up last, and the input is measured only once all three tests have
    // passed.
    if (flag == WaitFlag::Send || connection.flag(flag) != FlagValue::Waiting || !resendsLogged())
        return;
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    const UnreadInput input = measureUnreadInput(connection, flag);
    const QString line = resendLine(connection, flag, text, dueMs, input, now);
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
}

} // namespace cc::net
