/*
 * Finds, lists, deletes and stores the division rows through one map of columns to fields, so a
 * row handed back by a delete has the same shape as one looked up. The find, the delete and the
 * write of a single row share one select on the code pair. The functions differ in how they take a
 * failure: some treat just a missing table as no rows and pass other errors on, others answer any
 * failed open with nothing or false.
 */
#include "master/customers/DivisionRowTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;

namespace {

// The table name cannot be a bound parameter, so it is joined into the text. The two values are
// bound by position: callers pass the code first and the division second.
QString selectByCodeAndDivision()
{
    return QLatin1String("Select * from ") + divisionRowTableName() + QLatin1String(" where Code = ? And GroupCode = ?");
}

} // namespace

QString divisionRowTableName()
{
    return cc::schema::tableName(cc::schema::customerMultiCreditLayout(), cc::db::dataSuffix());
}

const cc::db::RowCopy<DivisionRow> &divisionRowColumns()
{
    using D = DivisionRow;
    // Built on the first call and shared from then on. The quoted names are column names, spelling
    // included; Code and GroupCode, the pair a row is found by, are the two marked to refuse an
    // empty text.
    static const cc::db::RowCopy<DivisionRow> columns(cc::schema::customerMultiCreditLayout(),
                                                      {{"Code", &D::code, cc::db::EmptyText::Refused},
                                                       {"OutletType", &D::outletType},
                                                       {"GroupCode", &D::groupCode, cc::db::EmptyText::Refused},
                                                       {"Description", &D::description},
                                                       {"HandleBySalesman", &D::handleBySalesman},
                                                       {"UnderSubRouteCode", &D::underSubRouteCode},
                                                       {"SecondCC1", &D::secondCC1},
                                                       {"SecondCC2", &D::secondCC2},
                                                       {"SecondCC3", &D::secondCC3},
                                                       {"CreditTerm", &D::creditTerm},
                                                       {"CreditLimit", &D::creditLimit},
                                                       {"CreditRemains", &D::creditRemains},
                                                       {"BGRatio", &D::bgRatio},
                                                       {"HasDownLine", &D::hasDownLine},
                                                       {"Installment", &D::installment},
                                                       {"IntallmentInterval", &D::intallmentInterval},
                                                       {"UserID", &D::userId},
                                                       {"StatusCust", &D::statusCust},
                                                       {"LastUpdate", &D::lastUpdate}});
    return columns;
}

std::optional<DivisionRow> findDivisionRow(cc::engine::Database &db, const QString &code, const QString &division)
{
    std::shared_ptr<cc::engine::Recordset> rows;
    try {
        rows = db.openRecordset(selectByCodeAndDivision(), RecordsetType::Snapshot, {code, division});
    } catch (const cc::engine::DbError &error) {
        // Just the missing table counts as "no row"; any other error goes on, so that a failed
        // read is not mistaken for a customer without the division.
        if (!cc::engine::isMissingTable(error))
            throw;
        return std::nullopt;
    }
    if (rows->eof())
        return std::nullopt;
    rows->moveFirst();
    DivisionRow row = divisionRowColumns().read(*rows);
    rows->close();
    return row;
}

bool hasDivisionRows(cc::engine::Database &db, const QString &code)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Code from ") + divisionRowTableName()
                                               + QLatin1String(" where Code = ?"),
                                           RecordsetType::Snapshot, {code});
        const bool any = !rows->eof();
        rows->close();
        return any;
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return false;
}

std::optional<std::vector<DivisionRow>> divisionRowsOf(cc::engine::Database &db, const QString &code)
{
    std::shared_ptr<cc::engine::Recordset> rows;
    // The try covers the opening alone: an error while stepping through the rows or reading them
    // reaches the caller. A customer without rows gives an empty list, which is not the same as
    // nothing.
    try {
        rows = db.openRecordset(QLatin1String("Select * from ") + divisionRowTableName()
                                    + QLatin1String(" Where Code = ? order by GroupCode"),
                                RecordsetType::Snapshot, {code});
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
    std::vector<DivisionRow> all;
    for (; !rows->eof(); rows->moveNext())
        all.push_back(divisionRowColumns().read(*rows));
    rows->close();
    return all;
}

bool divisionHasRows(cc::engine::Database &db, const QString &division)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Code from ") + divisionRowTableName()
                                               + QLatin1String(" where GroupCode = ?"),
                                           RecordsetType::Snapshot, {division});
        const bool any = !rows->eof();
        rows->close();
        return any;
    } catch (const cc::engine::DbError &) {
        // Unlike in hasDivisionRows, false here can also mean that the read failed, for whatever
        // reason.
        return false;
    }
}

std::optional<DivisionRow> deleteDivisionRow(cc::engine::Database &db, const QString &code, const QString &division)
{
    const auto rows = cc::schema::openIfTableExists(db, selectByCodeAndDivision(), RecordsetType::Dynaset,
                                                    {code, division});
    if (!rows || rows->eof())
        return std::nullopt;
    rows->moveFirst();
    // Read before the remove, while the record is still the current one. One record goes per call:
    // with two rows for the same pair, the second stays until the next call.
    DivisionRow row = divisionRowColumns().read(*rows);
    rows->remove();
    rows->close();
    return row;
}

std::vector<DivisionRow> deleteGeneralDivisionRows(cc::engine::Database &db)
{
    // The select and the delete share this condition and its parameter, so the rows handed back
    // are picked by the same rule as the rows deleted.
    const QString where = QLatin1String(" where GroupCode = ?");
    const QVariantList general{QStringLiteral("$general$")};
    const auto rows = cc::schema::openIfTableExists(db, QLatin1String("Select * from ") + divisionRowTableName() + where,
                                                    RecordsetType::Snapshot, general);
    std::vector<DivisionRow> gone;
    if (!rows)
        return gone;
    for (; !rows->eof(); rows->moveNext())
        gone.push_back(divisionRowColumns().read(*rows));
    rows->close();
    if (!gone.empty())
        db.execute(QLatin1String("Delete from ") + divisionRowTableName() + where, general);
    return gone;
}

bool writeDivisionRow(cc::engine::Database &db, DivisionRow row)
{
    // Done before the lookup, so that the codes searched for are the same texts that are stored
    // below. The row is a copy, so the caller's own stays as it was.
    divisionRowColumns().fitTexts(row);
    const auto rows = cc::schema::openCreatingTable(
        db, selectByCodeAndDivision(),
        [](cc::engine::Database &d) { cc::schema::CreateCustomerMultiCreditTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, {row.code, row.groupCode});
    const bool added = rows->eof();
    if (added) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    // An edit goes through the same full map as an insert, so a caller who wants to change one
    // value must pass the other fields filled as well.
    divisionRowColumns().write(row, *rows);
    rows->update();
    rows->close();
    return added;
}

} // namespace cc::master::customers
