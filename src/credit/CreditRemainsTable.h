// The remaining credit of a customer in the current database: the general row in
// ServerMasterCustomer or a division row in ServerMasterCustomerMultiCreditLimitETC
// (both with the data suffix). Codes reach SQL as bound parameters.
#pragma once

#include <QString>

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

} // namespace cc::credit
