#include "reports/performance/SummaryBlock.h"

#include "net/Delivery.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"

namespace cc::reports::performance {

namespace {

QCoro::Task<> runSummary(SummaryCommand command, net::ConnectionPtr connection, QString text)
{
    const QString request = command.cutsRequest ? text.mid(command.command.size()) : text;
    connection->currentText = request;
    os::TurnTaking turns;
    const double figure = co_await command.work(connection, request, turns);
    if (!turns.stopped()) {
        const QString reply = summaryReply(command.marker, figure);
        co_await net::singleSend(connection, reply);
    }
    connection->currentText.clear();
}

} // namespace

QString summaryReply(const QString &marker, double figure)
{
    return marker + cc::text::strTrimmed(figure);
}

net::CommandHandler summaryFigureBlock(SummaryCommand command)
{
    return [command](net::ConnectionPtr connection, QString text) {
        return runSummary(command, std::move(connection), std::move(text));
    };
}

} // namespace cc::reports::performance
