/*
 * Reads, saves, deletes and places man-power rows through recordsets on one table, whose name is
 * built anew from the layout and the data suffix for each statement. A single column map serves
 * reading and writing, so a row read here can be written back member by member. A change sits
 * between addNew or edit and update, and an early return or a raise before update leaves the row
 * as it was. The code here opens no write step itself, so a caller that needs several changes to
 * stand or fall together has to supply one.
 */
#include "master/ManPowerTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master {

namespace {

using cc::engine::Recordset;
using cc::engine::RecordsetType;

// Shared by the find, the save, the delete and the placing, so that all four pick a row by the
// same comparison of Code.
QString selectManPowerByCode()
{
    return QLatin1String("Select * from ") + manPowerTableName() + QLatin1String(" Where Code = ?");
}

QString selectByVan()
{
    return QLatin1String("Select * from ") + manPowerTableName() + QLatin1String(" Where CanvassVan = ?");
}

// openCreatingTable is given a creator that takes the database alone, so the data suffix is
// fetched here.
void createManPowerTable(cc::engine::Database &db)
{
    cc::schema::CreateManPowerTable(db, cc::db::dataSuffix());
}

// The van is the only other man-power's: its holder differs from the code saved
// (compared exactly, letter case counting).
bool vanHeldByAnother(cc::engine::Database &db, const ManPower &manPower)
{
    // Any number of rows may hold kNoVan, so it passes before the query; otherwise a second
    // man-power without a van would be refused.
    if (manPower.canvassVan == kNoVan)
        return false;
    const auto rows = db.openRecordset(selectByVan(), RecordsetType::Snapshot, {manPower.canvassVan});
    if (rows->eof())
        return false;
    rows->moveFirst();
    // The comparison below is exact, so blanks around the stored code must go first: a row stored
    // as "S5 " is still the own row of "S5", while a holder "s5" counts as another man-power.
    const QString holder = cc::text::trimBlanks(rows->value(QStringLiteral("Code")).toString());
    rows->close();
    return holder != manPower.code;
}

// A value its column may refuse: written when the column takes it, else left out.
void writeIfTaken(Recordset &rows, const QString &column, const QVariant &value)
{
    // The DbError ends here, so the caller's open edit goes on to its update, and the column keeps
    // what the column map wrote before.
    try {
        rows.setValue(column, value);
    } catch (const cc::engine::DbError &) {
    }
}

} // namespace

QString manPowerTableName()
{
    return cc::schema::tableName(cc::schema::manPowerLayout(), cc::db::dataSuffix());
}

const cc::db::RowCopy<ManPower> &manPowerColumns()
{
    // Built once, on the first call, and shared by reference from then on. The data suffix plays
    // no part in it, so the map serves the table under any suffix. Code alone is marked as
    // refusing empty text, since it is what the row is found by.
    static const cc::db::RowCopy<ManPower> columns(
        cc::schema::manPowerLayout(),
        {{"Code", &ManPower::code, cc::db::EmptyText::Refused},
         {"Name", &ManPower::name},
         {"Address1", &ManPower::address1},
         {"Address2", &ManPower::address2},
         {"City", &ManPower::city},
         {"Region", &ManPower::region},
         {"Country", &ManPower::country},
         {"Zip", &ManPower::zip},
         {"HomePhone", &ManPower::homePhone},
         {"MobilePhone", &ManPower::mobilePhone},
         {"Fax", &ManPower::fax},
         {"EmailAddress", &ManPower::emailAddress},
         {"WebAddress", &ManPower::webAddress},
         {"ManPowerTitle", &ManPower::title},
         {"BankName", &ManPower::bankName},
         {"Account1", &ManPower::account1},
         {"Account2", &ManPower::account2},
         {"COACode", &ManPower::coaCode},
         {"COAName", &ManPower::coaName},
         {"ReferencePerson", &ManPower::referencePerson},
         {"HomePhoneRP", &ManPower::homePhoneRP},
         {"MobilePhoneRP", &ManPower::mobilePhoneRP},
         {"Stamp", &ManPower::stamp},
         {"ManPowerPassword", &ManPower::password},
         {"CanvassVan", &ManPower::canvassVan},
         {"PersenAuthorized", &ManPower::persenAuthorized}});
    return columns;
}

std::optional<ManPower> findManPower(cc::engine::Database &db, const QString &code)
{
    const auto rows = db.openRecordset(selectManPowerByCode(), RecordsetType::Snapshot, {code});
    if (rows->eof())
        return std::nullopt;
    rows->moveFirst();
    ManPower manPower = manPowerColumns().read(*rows);
    rows->close();
    return manPower;
}

std::vector<ManPower> allManPower(cc::engine::Database &db)
{
    // Declared outside the try so that the guard covers the opening alone: an error raised while
    // the rows are read below goes to the caller.
    std::shared_ptr<Recordset> rows;
    try {
        rows = db.openRecordset(QLatin1String("Select * from ") + manPowerTableName() + QLatin1String(" order by Code"),
                                RecordsetType::Snapshot);
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
        return {};
    }
    std::vector<ManPower> all;
    for (; !rows->eof(); rows->moveNext())
        all.push_back(manPowerColumns().read(*rows));
    rows->close();
    return all;
}

qsizetype manPowerCount(cc::engine::Database &db)
{
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Code from ") + manPowerTableName(),
                                           RecordsetType::Snapshot);
        const qsizetype count = rows->recordCount();
        rows->close();
        return count;
    } catch (const cc::engine::DbError &error) {
        // A missing table falls through to the 0 below; any other error is raised again, so that
        // an unreadable table is not counted as empty.
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return 0;
}

SaveVerdict saveManPower(cc::engine::Database &db, const ManPower &manPower)
{
    // This comes before the van check because that check opens the same table without creating it,
    // and would raise on a missing one.
    const auto rows = cc::schema::openCreatingTable(db, selectManPowerByCode(), createManPowerTable,
                                                    RecordsetType::Dynaset, {manPower.code});
    if (vanHeldByAnother(db, manPower))
        return SaveVerdict::VanTaken;
    // The Stamp stays as it is (one blank for a new man-power); the van and the
    // percentage go in only when their columns take them.
    ManPower stored = manPower;
    // The column map writes all its members and raises on a value that a column refuses, so stored
    // first gets a van and a percentage that are known to fit: empty and 0 for a new row, the
    // present ones for an existing row. Example: the row holds "V1" and the save brings a "V2"
    // that the column refuses. The map writes "V1" back, writeIfTaken drops "V2", and the row
    // keeps "V1".
    if (rows->eof()) {
        stored.stamp = QStringLiteral(" ");
        stored.canvassVan.clear();
        stored.persenAuthorized = 0;
        rows->addNew();
    } else {
        rows->moveFirst();
        const ManPower existing = manPowerColumns().read(*rows);
        stored.stamp = existing.stamp;
        stored.canvassVan = existing.canvassVan;
        stored.persenAuthorized = existing.persenAuthorized;
        rows->edit();
    }
    manPowerColumns().write(stored, *rows);
    // Must follow the map's write, which would otherwise put the old van back over the new one. An
    // empty van goes in as a null value, not as empty text.
    writeIfTaken(*rows, QStringLiteral("CanvassVan"),
                 manPower.canvassVan.isEmpty() ? QVariant() : QVariant(manPower.canvassVan));
    writeIfTaken(*rows, QStringLiteral("PersenAuthorized"), manPower.persenAuthorized);
    rows->update();
    rows->close();
    return SaveVerdict::Stored;
}

DeleteOutcome deleteManPowerUnlessPlaced(cc::engine::Database &db, const QString &code)
{
    const auto rows = db.openRecordset(selectManPowerByCode(), RecordsetType::Dynaset, {code});
    if (rows->eof())
        return DeleteOutcome::NotFound;
    rows->moveFirst();
    // A null Stamp reads as empty text and the one blank of a new man-power trims to nothing, so
    // both allow the delete; any other character left after the trim keeps the row.
    if (!cc::text::trimBlanksView(rows->value(QStringLiteral("Stamp")).toString()).isEmpty()) {
        rows->close();
        return DeleteOutcome::KeptForItsPlace;
    }
    rows->remove();
    rows->close();
    return DeleteOutcome::Deleted;
}

bool setManPowerPlace(cc::engine::Database &db, const QString &code, const QString &stamp,
                      const std::optional<QString> &name)
{
    const auto rows = db.openRecordset(selectManPowerByCode(), RecordsetType::Dynaset, {code});
    if (rows->eof())
        return false;
    rows->moveFirst();
    rows->edit();
    // An empty stamp is stored as null, where saveManPower gives a new row one blank;
    // deleteManPowerUnlessPlaced treats both as no place.
    rows->setValue(QStringLiteral("Stamp"), stamp.isEmpty() ? QVariant() : QVariant(stamp));
    // No name leaves the column untouched, while an empty name clears it to null.
    if (name)
        rows->setValue(QStringLiteral("Name"), name->isEmpty() ? QVariant() : QVariant(*name));
    rows->update();
    rows->close();
    return true;
}

} // namespace cc::master
