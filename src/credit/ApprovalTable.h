// Every statement on the approval table "MasterApproval" + year + suffix of the
// year's history database. The table is made from its declared layout the first
// time a save finds it missing.
#pragma once

#include "credit/ApprovalRecords.h"

#include <QString>

#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// The stored name for a year (four digits); empty when the year is no year.
QString approvalTableName(const QString &year);

// Makes the year's table when it is missing (and only then).
void CreateApprovalTable(engine::Database &history, const QString &year);

// Stores the approval: the row of the same customer and day is overwritten,
// otherwise a row is added. Makes the table first when it is missing.
void saveApproval(engine::Database &history, const QString &year, const Approval &approval);

// The approvals of one day, or of one period, in CustomerCode order. Raises
// when the table is missing.
std::vector<Approval> approvalsOfDay(engine::Database &history, const QString &year, double day);
std::vector<Approval> approvalsOfPeriod(engine::Database &history, const QString &year, double period);

} // namespace cc::credit
