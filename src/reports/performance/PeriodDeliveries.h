// The delivery rows (CallsType 1) of a whole period, read once and found by
// the order line they deliver. A figure over every order of a period (level
// 0) needs each order's deliveries; looked up one statement per order, each
// look-up reads its outlet's index entries and rows apart, a page or more each
// on a large site's file, where one pass in the order the rows were stored,
// alongside the orders' own, reads the period's rows together.
//
// An order's deliveries are those deliveriesOf lists: the same period, order
// number (SPNumber), item (Code) and subject (DescKey, DescCode), compared as
// the engine compares text (letter case and trailing blanks aside; a column
// without a value matches nothing), by DateTRN and then the order they were
// stored in.
#pragma once

#include "reports/performance/PeriodRows.h"
#include "reports/performance/RecordCardFigureTable.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <vector>

namespace cc::engine {
class Recordset;
}

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

class PeriodDeliveries {
public:
    // The read of the period's deliveries in the year's record card `table`,
    // made alongside the read of the period's orders (PeriodRows.h), so that
    // each page of the period is read once for both.
    static PeriodRowsQuery query(const QString &table, double period);
    // Adds the open rows (of that read); false when a delivery's DateTRN holds
    // a text, whose place among the others only the engine's own sort gives:
    // the caller then looks each order's deliveries up (deliveriesOf).
    bool place(cc::engine::Recordset &rows);
    // Once every row is placed: each order's deliveries put in their order, a
    // slice of orders at a time with turns between; then complete(), unless
    // the program's end stopped it (turns.stopped()).
    QCoro::Task<> putInOrder(cc::os::TurnTaking &turns);
    bool complete() const { return complete_; }

    // The deliveries of the order line, as deliveriesOf lists them.
    std::vector<DeliveryLine> of(const OrderLine &order) const;

    // Frees what was read, a slice at a time with turns between: a whole
    // period's deliveries freed in one go would keep the thread for longer
    // than a turn. Empty afterwards.
    QCoro::Task<> release(cc::os::TurnTaking &turns);

private:
    // A delivery row with what places it among its order's deliveries.
    struct Placed {
        DatePlace place;
        double units = 0; // SalesVolume x SatuanPembagi
    };

    QHash<QString, std::vector<Placed>> byOrder_; // each in the order it is listed in
    bool complete_ = false;
};

} // namespace cc::reports::performance
