// The block every summary-figure request runs through: the figure's request
// is cut from behind its command (the man-power count keeps the whole text),
// the figure is computed, and the marker followed by the figure text ("0",
// "152", ".75", "-.5") goes out with one send, no watchdog and no resend. The
// figure is the value its work returns, so requests of several connections
// never see each other's figures.
//
// A figure over many rows takes turns (os::TurnTaking) from its request's
// turns, which the block owns. Nothing begins once the program's end has
// begun, and a request the end cut short, at whatever stage (the open of its
// databases, whose box the end closed, its reads, its wait for a turn), sends
// nothing, neither a figure nor a failure: what its work left is a figure of
// part of the rows, or none, that would read as the whole one. The block asks
// the request's turns once the work has ended, as a work asks them after a
// wait of its own (TurnTaking::goesOn), so that stopped() is the one thing it
// looks at before it sends, whichever stage the end cut.
//
// Absent data (a table or a year's history file that is not there) gives the
// figure 0; a real database failure escapes the work and gets the command's
// "@@ERROR<command>@@<message>" reply from the dispatcher.
//
// Any command of the client-module service with this shape installs it:
//     install(clientModule, kGetTotalCallsFromCC,
//             summaryFigureBlock({kGetTotalCallsFromCC, kSummaryTotalCallsIs, true, takingNoTurns(SumTotalCalls)}));
#pragma once

#include "net/DispatchTable.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <functional>

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

// Computes one figure from the request (the text behind the command, or the
// whole text for a command that keeps it), taking its turns from `turns`.
using FigureWork
    = std::function<QCoro::Task<double>(net::ConnectionPtr connection, QString request, cc::os::TurnTaking &turns)>;

// A figure that reads what it needs in one go, taking no turns; and its work
// as the block runs it.
using ShortFigureWork = std::function<QCoro::Task<double>(net::ConnectionPtr connection, QString request)>;
FigureWork takingNoTurns(ShortFigureWork work);

struct SummaryCommand {
    QStringView command;
    QString marker;
    bool cutsRequest = true;
    FigureWork work;
};

net::CommandHandler summaryFigureBlock(SummaryCommand command);

// The marker followed by the figure text.
QString summaryReply(const QString &marker, double figure);

} // namespace cc::reports::performance
