#include "reports/performance/SummaryBlock.h"

#include "net/Delivery.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"

#include <exception>

namespace cc::reports::performance {

namespace {

QCoro::Task<> runSummary(SummaryCommand command, net::ConnectionPtr connection, QString text)
{
    const QString request = command.cutsRequest ? text.mid(command.command.size()) : text;
    connection->currentText = request;
    os::TurnTaking turns;
    double figure = 0;
    std::exception_ptr failure;
    // Once the program's end has begun nothing begins: not even the open of
    // the figure's databases, which would make a missing one.
    if (turns.goesOn()) {
        try {
            figure = co_await command.work(connection, request, turns);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The one test before anything goes out: the end cut the request if it
    // began while the work ran, at whatever stage. Asked as a work asks after
    // a wait of its own, the turns answer it and are stopped() from here,
    // whether or not the work took a turn since the end began.
    if (turns.goesOn()) {
        if (failure)
            std::rethrow_exception(failure); // the dispatcher answers it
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

FigureWork takingNoTurns(ShortFigureWork work)
{
    return [work = std::move(work)](net::ConnectionPtr connection, QString request, os::TurnTaking &) {
        return work(std::move(connection), std::move(request));
    };
}

net::CommandHandler summaryFigureBlock(SummaryCommand command)
{
    return [command](net::ConnectionPtr connection, QString text) {
        return runSummary(command, std::move(connection), std::move(text));
    };
}

} // namespace cc::reports::performance
