/*
 * Picks the resend lines out of the server's error text with one pattern and turns the captured
 * fields into ResendLine values, in the order they were written; other lines are skipped.
 */
#include "postingend/ResendLines.h"

#include <QRegularExpression>

namespace cc::bench {

std::vector<ResendLine> resendLinesIn(const QString &serverErrors)
{
    // Built once, on the first call. A line has to match from its start to its end, so this
    // pattern must change together with the format the server writes.
    static const QRegularExpression pattern(QStringLiteral(
        "^ccserver: resend due t=([0-9.]+) due=(-1|[0-9.]+) family=(.+) slot=(\\d+) flag=(\\S+) network=(-?\\d+) "
        "readahead=(\\d+) frames=(\\d+) ack-whole=(yes|no) ack-behind=(yes|no) unsent=(\\d+) text=(.*)$"));
    std::vector<ResendLine> lines;
    for (const QString &text : serverErrors.split(u'\n')) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        ResendLine line;
        line.micros = std::int64_t(match.captured(1).toDouble() * 1e6);
        // The -1 is kept as it is, since scaled like a time in seconds it would become -1000000; a
        // due time of 12.5 gives 12500000.
        line.dueMicros = match.captured(2) == QLatin1String("-1") ? -1 : std::int64_t(match.captured(2).toDouble() * 1e6);
        line.family = match.captured(3);
        line.slot = match.captured(4).toInt();
        line.flag = match.captured(5);
        line.inNetwork = match.captured(6).toLongLong();
        line.readAhead = match.captured(7).toLongLong();
        line.wholeFrames = match.captured(8).toInt();
        line.ackWhole = match.captured(9) == QLatin1String("yes");
        line.ackBehind = match.captured(10) == QLatin1String("yes");
        line.unsent = match.captured(11).toLongLong();
        line.text = match.captured(12);
        lines.push_back(line);
    }
    return lines;
}

} // namespace cc::bench
