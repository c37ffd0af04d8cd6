// A whole period's order lines and their deliveries, as the level-0 on-time
// and order-versus-invoice figures walk them, held once per history file.
//
// Such a read holds every order line of a period: hundreds of megabytes on a
// large site. Figures asked at once must not each hold their own, so a file
// holds one period's lines at a time. A figure that asks for the lines being
// read (the same card, period and order rows) shares the read; any other
// waits, in the order asked, until every figure holding the lines has walked
// them and they have been freed, with the pages their read left in the file's
// cache; the memory goes back to the system in short steps over the next
// turns of the loop (os/FreedMemory.h).
// A read ends at its next run once every client waiting for it has gone, or
// once the program ends; a figure whose client has gone while it waited, or
// that the program's end finds waiting, reads nothing. Every figure the end
// stops so, the one reading as well as those sharing its read or waiting,
// sees its turns stopped (os::TurnTaking::stopped()): it sends no figure.
#pragma once

#include "net/Connection.h"
#include "reports/performance/PeriodDeliveries.h"
#include "reports/performance/RecordCardFigureTable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

struct PeriodLines {
    std::vector<OrderLine> orders; // as orderLines lists them
    PeriodDeliveries deliveries;   // complete() unless one could not be placed
};

struct HeldPeriod;

// A figure's hold on its file's period lines.
class PeriodLinesHold {
public:
    PeriodLinesHold() = default;
    explicit PeriodLinesHold(std::shared_ptr<HeldPeriod> held);
    PeriodLinesHold(PeriodLinesHold &&other) noexcept = default;
    PeriodLinesHold &operator=(PeriodLinesHold &&other) noexcept;
    PeriodLinesHold(const PeriodLinesHold &) = delete;
    PeriodLinesHold &operator=(const PeriodLinesHold &) = delete;
    // Lets go at once (release() did not): the last hold frees the lines in one go.
    ~PeriodLinesHold();

    // The lines; nullptr when nobody waited for them any more (the read ended
    // early) or the hold was let go.
    const PeriodLines *lines() const;

    // Lets go. The last hold on the lines frees them, a slice at a time with
    // turns between, and the pages their read left in the file's cache, gives
    // the memory back and hands the file to the next figure waiting.
    QCoro::Task<> release(cc::os::TurnTaking &turns);

private:
    std::shared_ptr<HeldPeriod> held_;
};

// Waits for the file's turn and then holds the lines of the whole period of
// the year's card in `db` (its history file): read by this figure, or by the
// figure it shares them with. A read that failed throws its error here, for
// every figure that shared it.
QCoro::Task<PeriodLinesHold> holdPeriodLines(net::ConnectionPtr client, cc::engine::Database &db, QString year,
                                             double period, OrderRows which, cc::os::TurnTaking &turns);

} // namespace cc::reports::performance
