// What the credit-control handlers take from the rest of the program: the
// working date (a program value, never the host's clock setting), the look-up
// of a customer's general row, which the customer tables provide, and the store
// of the minimum credit, which the priced-stock settings table owns.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// The general row's figures an approval listing shows beside each approval.
struct GeneralRowCredit {
    QString name;
    double creditLimit = 0;
    double creditRemains = 0;
};

// Reads the general row of `code` from the current database; nothing when the
// customer has none.
using GeneralRowLookUp = std::function<std::optional<GeneralRowCredit>(engine::Database &current, const QString &code)>;

// Stores MinCredit in the first row of the priced-stock settings of the current
// database, inside the caller's write step; raises when it cannot.
using MinCreditStore = std::function<void(engine::Database &current, double amount)>;

struct CreditServices {
    std::function<QDate()> workingDate;
    GeneralRowLookUp generalRow;  // every approval shows blank customer fields when empty
    MinCreditStore storeMinCredit; // when empty the minimum credit is not kept

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

} // namespace cc::credit
