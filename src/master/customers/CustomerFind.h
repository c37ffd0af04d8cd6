// The bodies of the two customer finds, built from the current database in
// one go (no wait inside, so no other request runs between the look-ups):
//
//   "@@FINDCustomer:@@"    found: 2,774 characters, or 2,634 without the
//                          division credit summary (the guarantee-based limit);
//                          not found: "@@NoFindCustomers@@", the internal
//                          customer when there is one, and the common tail
//   "@@FINDCustomerOnly@@" found: 1,825 characters; not found: 623, beginning
//                          "@@NoFindCustomersOnly@@"
//
// The division view and the guarantee-based limit exist only in the reply:
// nothing is stored. The one write a find may make (an old customer table
// gaining its secondary sub-route columns, or, behind "@@APPENDCustomer@@",
// a missing table created) is the caller's, before the body is built.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

struct Customer;

// Positions 1-1200 of both find bodies: the common block of the customer
// record, CreditRemains and ActivateAssignCapability.
QString findBlock(const Customer &customer);

struct FindRequest {
    QString key;         // the customer code as sent
    QString division;    // the requested division, trimmed; empty when none
    QDate workingDate;
    QString taxNumbers;  // the 80 characters of the tax-invoice numbers
    // The three record-card counts of the customer in this year's history.
    std::function<std::array<int, 3>()> recordCards;
};

// A find that failed once the customer's block was built: the reply still goes
// out with the body as far as it was built.
class FindEnded : public std::runtime_error {
public:
    FindEnded(const char *reason, QString built) : std::runtime_error(reason), built_(std::move(built)) {}
    const QString &built() const { return built_; }

private:
    QString built_;
};

// The body of "@@FINDCustomer:@@". `tableReadable` false: the customer table
// is missing and no edit prefix asked to create it (the common tail alone).
// A failure after the customer's row was read (its geography, the record-card
// counts of this year's history, ...) throws FindEnded with the body so far;
// one before it throws as it came.
QString FindCustomerRecord(cc::engine::Database &db, const FindRequest &request, bool tableReadable = true);

// The body of "@@FINDCustomerOnly@@".
QString FindCustomerOnly(cc::engine::Database &db, const QString &key, const QString &taxNumbers);

} // namespace cc::master::customers
