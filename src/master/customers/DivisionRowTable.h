// Every statement on the division rows (ServerMasterCustomerMultiCreditLimitETC
// + data suffix): one row per customer and division, found by Code and
// GroupCode (the division code) together; no index enforces the pair. Codes
// reach SQL as bound parameters. Every function raises the engine's DbError
// when the table cannot be read or written; the writers run inside their
// caller's write step.
#pragma once

#include "db/RowCopy.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

struct DivisionRow {
    QString code;
    QString outletType;
    QString groupCode;  // the division code
    QString description;
    QString handleBySalesman;
    QString underSubRouteCode;
    QString secondCC1;
    QString secondCC2;
    QString secondCC3;
    double creditTerm = 0;
    double creditLimit = 0;
    double creditRemains = 0;
    double bgRatio = 0;
    double hasDownLine = 0;
    double installment = 0;
    double intallmentInterval = 0;
    QString userId;
    double statusCust = 0;
    QDate lastUpdate;
};

QString divisionRowTableName();
const cc::db::RowCopy<DivisionRow> &divisionRowColumns();

// The first row of the customer in the division; nothing when there is none
// or the table is missing.
std::optional<DivisionRow> findDivisionRow(cc::engine::Database &db, const QString &code, const QString &division);
// Whether the customer has a row in any division (false without a table).
bool hasDivisionRows(cc::engine::Database &db, const QString &code);

// The customer's rows in GroupCode order; nothing when the table is missing
// or cannot be read.
std::optional<std::vector<DivisionRow>> divisionRowsOf(cc::engine::Database &db, const QString &code);
// Whether any customer has a row in the division (false when the table
// cannot be read).
bool divisionHasRows(cc::engine::Database &db, const QString &division);
// Deletes the first row of the customer in the division and gives it back;
// nothing when there was none (also without a table).
std::optional<DivisionRow> deleteDivisionRow(cc::engine::Database &db, const QString &code, const QString &division);
// Deletes every row whose division is "$general$" in any letter case and
// gives them back (none without a table).
std::vector<DivisionRow> deleteGeneralDivisionRows(cc::engine::Database &db);

// Inserts (added rows get `fresh` first) or updates the row of the customer and
// division: the first one found is edited. The table is created when missing.
// True when a row was added.
bool writeDivisionRow(cc::engine::Database &db, DivisionRow row);

} // namespace cc::master::customers
