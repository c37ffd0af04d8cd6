// The credit and hold columns of a customer in the current database: the general
// row in ServerMasterCustomer or a division row in
// ServerMasterCustomerMultiCreditLimitETC (both with the data suffix). Codes reach
// SQL as bound parameters; text compares as the engine compares it (letter case
// and trailing blanks do not count), so "$general$" finds a row holding
// "$General$". The writers run inside their caller's write step and raise the
// engine's DbError when a table cannot be read or a value cannot be stored.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// How a posting moves the remaining credit.
enum class CreditMode { Subtract = 0, Add = 1, AddNet = 2 };

// Whether the group text names the customer's general line: it contains "general"
// in any letter case.
bool namesGeneralLine(const QString &groupText);

// Moves CreditRemains of the customer (trimmed code) on the line the group text
// chooses (a division row by the group text as it stands): Subtract takes the
// amount off, Add and AddNet add it. No row: nothing changes and false comes back.
// Runs inside the caller's write step; a table or row that cannot be read or
// stored raises (the caller's request fails with nothing moved).
bool UpdateCustomerCreditRemains(cc::engine::Database &current, const QString &dataSuffix,
                                 const QString &customerCode, CreditMode mode, double amount,
                                 const QString &groupText);

// Which row a hold or release reached.
enum class HoldTarget { None, GeneralRow, DivisionRow };

// A hold or release: who, the status as the client sent it, and the day.
struct CustomerHold {
    QString userId;
    QString division;  // "$general$" (any letter case) for the general row, else a division code
    QString customerCode;
    int status = 0;
    QDate day;
};

// `HoldCustomer` / `ReleaseCustomer`: stores UserID, StatusCust and LastUpdate on
// the general row with that Code and Division, else on the division row with that
// Code and GroupCode. A table that does not exist is passed over.
HoldTarget storeCustomerHold(cc::engine::Database &current, const QString &dataSuffix, const CustomerHold &hold);

// The new-customer credit limit: every general and division row whose
// CreditLimit is 0 takes `amount` as its limit and adds it to CreditRemains (an
// empty CreditRemains counts as 0). Returns the number of rows changed.
int giveCreditLimitToRowsWithout(cc::engine::Database &current, const QString &dataSuffix, double amount);

// One customer row of the remaining-credit check: its code, the group it is
// filed under (Division of a general row, GroupCode of a division row) and
// whether it is a general row.
struct CreditRow {
    QString code;
    QString group;
    bool general = true;
};

// The general rows, then the division rows, each in Code order; a table that
// does not exist gives none.
std::vector<CreditRow> creditRowsInCodeOrder(cc::engine::Database &current, const QString &dataSuffix);

// Sets CreditRemains of that row to its own CreditLimit less `balance`; a row
// filed under no group (null or empty) is found too.
void setRemainsFromBalance(cc::engine::Database &current, const QString &dataSuffix, const CreditRow &row,
                           double balance);

} // namespace cc::credit
