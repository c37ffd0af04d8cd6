// What the day and volume figures read of a year's sales record card
// (RecordCard + yyyy + suffix, that year's history database): the service
// movements of one item at one outlet, the order rows of a period and the
// delivery rows of one order line. The period is compared as a number. A
// missing table reads as no rows.
#pragma once

#include "reports/performance/PeriodRows.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

QString recordCardTableName(const QString &year);

// A service movement (CallsType 19): below 0 going out, else coming back.
struct ServiceMovement {
    double day = 0;     // DateTRN as a day number
    double volume = 0;  // SalesVolume
};

// The service movements of the item at the outlet in the period, in stored
// order; with `canvassVan`, only the rows of that stock location.
std::vector<ServiceMovement> serviceMovements(cc::engine::Database &db, const QString &year, double period,
                                              const QString &outlet, const QString &item,
                                              const std::optional<QString> &canvassVan);

// An order row (CallsType 0), its values trimmed.
struct OrderLine {
    QString code;
    QString spNumber;
    QString descKey;
    QString descCode;
    double day = 0;    // DateTRN
    double units = 0;  // SalesVolume x SatuanPembagi
};

enum class OrderRows { All, Successful /* CallsResult 1 */ };

// The salesman codes (CallsBy) of the period's rows of a call type in the
// card `table`, in the order of the index on period, call type and salesman,
// the rows without a code first (nullopt, always listed); offers `turns` a
// turn between them. nullopt when the table is missing or the program ends
// (turns.stopped()).
QCoro::Task<std::optional<std::vector<std::optional<QString>>>>
periodSalesmen(cc::engine::Database &db, QString table, double period, int callsType, cc::os::TurnTaking &turns);

class PeriodDeliveries;

// The order rows of the period by DateTRN; with `callsBy`, only those whose
// CallsBy is that code. A whole period's rows ("level0") may be many: they are
// read in the order they were stored (PeriodRows.h), offering `turns` turns as
// they go, and listed in the same order as one statement would list them
// (DateTRN, then the order they were stored in). With `alongside` (a whole
// period's rows only), the period's deliveries are read into it in the same
// pass; it is complete() unless one of them could not be placed. On a card
// without an index led by the period, a whole period's rows are read by the
// one statement, and `alongside` stays incomplete. A whole period's read ends
// at its next run once `wanted` says nobody waits for it, or once the program
// ends (turns.stopped()): no lines then.
QCoro::Task<std::vector<OrderLine>> orderLines(cc::engine::Database &db, QString year, double period, OrderRows which,
                                               std::optional<QString> callsBy, cc::os::TurnTaking &turns,
                                               PeriodDeliveries *alongside = nullptr, PassWanted wanted = nullptr);

// A delivery row (CallsType 1) of an order line.
struct DeliveryLine {
    double day = 0;
    double units = 0;  // SalesVolume x SatuanPembagi
};

// The delivery rows of the same period, order number, item and subject, by DateTRN.
std::vector<DeliveryLine> deliveriesOf(cc::engine::Database &db, const QString &year, double period,
                                       const OrderLine &order);

} // namespace cc::reports::performance
