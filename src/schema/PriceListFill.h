// The refill of the price list's user, validity and principal columns, shared by
// the price-list upgrade (its default pass on a table that gained those columns)
// and the client's "@@UpdateExtraEffortOnPrincipalCode@@" (every row, always).
//
// The principal codes are asked first, one item after another, with no change
// to any file; the rows are then written without a wait, so the caller can
// make the writes one write step.
#pragma once

#include "schema/PrincipalCode.h"
#include "schema/UpgradeRunner.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::schema {

// The item's principal code once asked, "N/A" for an item the inventory module
// does not know or was not asked about.
using PrincipalCodes = std::function<QString(const QString &itemCode)>;

// The trimmed, non-empty item codes of the table, each once, in stored order;
// empty when the table or its Code column is missing.
QStringList priceListItemCodes(engine::Database &db, const QString &table);

// Asks the look-up for every code in turn. When the inventory module cannot be
// reached the operator is told once ("Unable to connect to KOV-IV") and the
// codes not asked yet stay unknown. Nothing once the program's end has begun
// during the look-ups: the end closed the look-up under way (its answer reads
// as an unknown item) and any further one, so the answers are not the
// module's, and the caller writes nothing.
QCoro::Task<std::optional<PrincipalCodes>> askPrincipalCodes(QStringList codes, PrincipalCodeLookUp lookUp);

// Every row of the table: UserID " ", DateFilter 0, ValidDate and ThroughDate the
// working date, ValidTime and ThroughTime the time of day, PrincipalCode from
// context.principalCodeOf, whatever the cells held. Raises engine::DbError.
void fillPriceListRows(engine::Database &db, const QString &table, const UpgradeContext &context);

} // namespace cc::schema
