/*
 * Keeps the bank guarantees of a customer's divisions. A guarantee is identified by customer code,
 * division and guarantee number, and saving and deleting both find it through the same key query.
 * The two readers work on one division at a time and answer an empty optional if their query
 * cannot be opened, whereas errors in the writers pass to the caller. Saving creates the table
 * when it is missing, so no separate set-up call is needed.
 */
#include "master/customers/BankGuaranteeTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;

namespace {

// One map serves reading and writing, so a column added here takes effect in bankGuarantees and
// saveBankGuarantee together.
const cc::db::RowCopy<BankGuarantee> &columns()
{
    using G = BankGuarantee;
    static const cc::db::RowCopy<BankGuarantee> copy(cc::schema::customerBGLayout(),
                                                     {{"Code", &G::code, cc::db::EmptyText::Refused},
                                                      {"GroupCode", &G::groupCode, cc::db::EmptyText::Refused},
                                                      {"BGNumber", &G::bgNumber},
                                                      {"BGName", &G::bgName},
                                                      {"Amounted", &G::amounted},
                                                      {"ReceivedDate", &G::receivedDate},
                                                      {"ValidThru", &G::validThru},
                                                      {"Stamp", &G::stamp}});
    return copy;
}

// The question marks stand for code, division and guarantee number in that order; callers must
// bind their values in the same order, since all three are texts and a swap would simply match
// nothing.
QString selectByKey()
{
    return QLatin1String("Select * from ") + bankGuaranteeTableName()
           + QLatin1String(" Where Code = ? And GroupCode = ? And BGNumber = ?");
}

} // namespace

QString bankGuaranteeTableName()
{
    return cc::schema::tableName(cc::schema::customerBGLayout(), cc::db::dataSuffix());
}

std::optional<std::vector<BankGuarantee>> bankGuarantees(cc::engine::Database &db, const QString &code,
                                                         const QString &division)
{
    std::shared_ptr<cc::engine::Recordset> set;
    try {
        set = db.openRecordset(QLatin1String("Select * from ") + bankGuaranteeTableName()
                                   + QLatin1String(" Where Code = ? And GroupCode = ? order by BGNumber"),
                               RecordsetType::Snapshot, {code, division});
    } catch (const cc::engine::DbError &) {
        // Tells an unreadable table apart from a division without guarantees, which gives an empty
        // vector.
        return std::nullopt;
    }
    std::vector<BankGuarantee> rows;
    for (; !set->eof(); set->moveNext())
        rows.push_back(columns().read(*set));
    set->close();
    return rows;
}

// Counts and sums the guarantees of one division that have not run out. ValidThru is compared as a
// day number, and a guarantee ending on the working date is still included.
std::optional<ValidGuarantees> validGuarantees(cc::engine::Database &db, const QString &code, const QString &division,
                                               const QDate &workingDate)
{
    std::shared_ptr<cc::engine::Recordset> set;
    try {
        set = db.openRecordset(QLatin1String("Select Amounted from ") + bankGuaranteeTableName()
                                   + QLatin1String(" Where Code = ? And GroupCode = ? And ValidThru >= ?"),
                               RecordsetType::Snapshot, {code, division, cc::text::dayNumber(workingDate)});
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
    ValidGuarantees valid;
    for (; !set->eof(); set->moveNext()) {
        ++valid.count;
        // A null amount converts to 0, so its row raises the count but not the total: amounts of
        // 200 and null give 2 and 200.
        valid.total += set->value(0).toDouble();
    }
    set->close();
    return valid;
}

// Updates the guarantee with this key or adds it if there is none, so saving the same guarantee
// twice leaves one row.
void saveBankGuarantee(cc::engine::Database &db, const BankGuarantee &guarantee)
{
    const auto set = cc::schema::openCreatingTable(
        db, selectByKey(),
        [](cc::engine::Database &d) { cc::schema::CreateCustomerBGTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, {guarantee.code, guarantee.groupCode, guarantee.bgNumber});
    // An empty result means the key is new, which is also the case right after the table was
    // created.
    if (set->eof()) {
        set->addNew();
    } else {
        // Should several rows share the key, only the first is rewritten.
        set->moveFirst();
        set->edit();
    }
    // Must come between addNew() or edit() and update(), because the row accepts values only in
    // that state. All mapped columns are written, the key included, so a caller changing one value
    // has to pass the complete guarantee.
    columns().write(guarantee, *set);
    set->update();
    set->close();
}

bool deleteBankGuarantee(cc::engine::Database &db, const QString &code, const QString &division,
                         const QString &bgNumber)
{
    // Uses the same key query as saveBankGuarantee, so it looks for exactly the row that a save
    // with these three values would rewrite.
    return cc::schema::deleteFirstRow(db, selectByKey(), {code, division, bgNumber});
}

} // namespace cc::master::customers
