// `CountOutletRecordCards`: how many rows an outlet has in the three record
// cards of a year's history database (sales calls, supervisor calls, market
// audits), as the customer find reports them. Reads only.
#pragma once

#include <QString>

#include <array>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

// The counts of the rows whose DescKey is 'outlet' and DescCode the code (as
// given) in RecordCard, SPVCallsRecordCard and MKTAuditRecordCard of `year`;
// a table that is missing or cannot be read counts 0.
std::array<int, 3> CountOutletRecordCards(cc::engine::Database &history, const QString &outletCode, const QString &year);

} // namespace cc::master::customers
