/*
 * Stores, deletes, counts and reads the internal customers and their tax rows, two tables tied
 * together only by the code. A save opens the rows of the code, edits the first or adds one, fills
 * the columns and then calls update. The reading functions work on snapshots and copy the values
 * into plain structs, so no recordset leaves this code. Nothing here starts a transaction: a
 * caller that needs the customer and its tax row stored together must put both calls into one.
 */
#include "master/internal/InternalCustomerTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

#include <limits>

namespace cc::master::internal {

using engine::Recordset;
using engine::RecordsetType;

namespace {

// An empty text is stored as no value (the columns take no zero-length text).
void setText(Recordset &set, const QString &column, const QString &text)
{
    set.setValue(column, text.isEmpty() ? QVariant() : QVariant(text));
}

// A column without a value gives an invalid or null variant, whose toString is the empty text.
// That mirrors setText, so an empty text saved is read back as empty.
QString textOf(const Recordset &set, const QString &column)
{
    return set.value(column).toString();
}

const QString kCode = QStringLiteral("Code");

// The set must stand on a row; the callers test eof first. A PriceType without a value is read as
// 0, which then looks the same as a stored 0.
InternalCustomer readCustomer(const Recordset &set)
{
    InternalCustomer c;
    c.code = textOf(set, kCode);
    c.name = textOf(set, QStringLiteral("Name"));
    c.address1 = textOf(set, QStringLiteral("Address1"));
    c.address2 = textOf(set, QStringLiteral("Address2"));
    c.city = textOf(set, QStringLiteral("City"));
    c.region = textOf(set, QStringLiteral("Region"));
    c.country = textOf(set, QStringLiteral("Country"));
    c.zip = textOf(set, QStringLiteral("Zip"));
    c.phone1 = textOf(set, QStringLiteral("Phone1"));
    c.phone2 = textOf(set, QStringLiteral("Phone2"));
    c.fax = textOf(set, QStringLiteral("Fax"));
    c.outletType = textOf(set, QStringLiteral("OutletType"));
    c.priceType = set.value(QStringLiteral("PriceType")).toDouble();
    c.accountTax = textOf(set, QStringLiteral("AccountTax"));
    return c;
}

// The set must already be in edit or add mode, and the caller must call update afterwards for the
// row to be stored.
void writeCustomer(Recordset &set, const InternalCustomer &c)
{
    set.setValue(kCode, c.code);  // an empty code is refused by the engine
    setText(set, QStringLiteral("Name"), c.name);
    setText(set, QStringLiteral("Address1"), c.address1);
    setText(set, QStringLiteral("Address2"), c.address2);
    setText(set, QStringLiteral("City"), c.city);
    setText(set, QStringLiteral("Region"), c.region);
    setText(set, QStringLiteral("Country"), c.country);
    setText(set, QStringLiteral("Zip"), c.zip);
    setText(set, QStringLiteral("Phone1"), c.phone1);
    setText(set, QStringLiteral("Phone2"), c.phone2);
    setText(set, QStringLiteral("Fax"), c.fax);
    setText(set, QStringLiteral("OutletType"), c.outletType);
    // As a number: the column refuses one beyond its range (a cast would not).
    set.setValue(QStringLiteral("PriceType"), c.priceType);
    setText(set, QStringLiteral("AccountTax"), c.accountTax);
}

// The values must fit before anything is written: the engine would cut or
// wrap what the client expects to find again.
void checkFits(const InternalCustomer &c)
{
    // -32768 and 32767 still pass; 40000 raises. The comparison is made on the double, before any
    // conversion to 16 bits could change the number.
    if (c.priceType < std::numeric_limits<qint16>::min() || c.priceType > std::numeric_limits<qint16>::max())
        engine::raise(engine::err::Generic, QStringLiteral("PriceType %1 is outside 16 bits.").arg(c.priceType));
    const schema::TableLayout &layout = schema::internalCustomerLayout();
    // The record carries both values in 20 characters, more than these columns hold, so a
    // 15-character code can arrive and has to be refused here. Both columns must exist in the
    // layout, as the lookup result is dereferenced without a test.
    for (const auto &[column, value] : {std::pair{kCode, c.code}, std::pair{QStringLiteral("Zip"), c.zip}}) {
        if (value.size() > layout.column(column)->size)
            engine::raise(engine::err::Generic,
                          QStringLiteral("%1 \"%2\" is longer than %3 characters.")
                              .arg(column, value)
                              .arg(layout.column(column)->size));
    }
}

// Opens the whole table and takes the set's own count. The table must exist; the callers check or
// create it first.
int rowCount(engine::Database &db, const QString &table)
{
    const auto set = db.openRecordset(table, RecordsetType::Snapshot);
    const int count = set->recordCount();
    set->close();
    return count;
}

// Positioned on the first row of the code (to edit), or an empty set to add to;
// true when a row is to be added.
bool editOrAdd(Recordset &set)
{
    // On either path the set is left waiting for values: the caller must set the columns and call
    // update. Where several rows share a code only the first is edited.
    if (set.eof()) {
        set.addNew();
        return true;
    }
    set.moveFirst();
    set.edit();
    return false;
}

// The table name is joined into the statement because a parameter can stand for a value but not
// for a table; the code stays bound, so quotes in it do no harm to the statement. A Dynaset is
// opened because the callers edit, add or remove through it, while the plain reads here use a
// Snapshot.
std::shared_ptr<Recordset> rowsOfCode(engine::Database &db, const QString &table, const QString &code)
{
    return db.openRecordset(QLatin1String("Select * from ") + table + QLatin1String(" where Code = ?"),
                            RecordsetType::Dynaset, {code});
}

// Deletes the first row of the code in a table that may be missing.
void deleteFirstOfCode(engine::Database &db, const QString &table, const QString &code)
{
    if (!db.tableExists(table))
        return;
    const auto set = rowsOfCode(db, table, code);
    // No row of the code is not an error. If there were several, the others would stay, since only
    // one is removed per call.
    if (!set->eof()) {
        set->moveFirst();
        set->remove();
    }
    set->close();
}

} // namespace

// Built anew at each call from the current data suffix. Keeping the name across a change of suffix
// would address another table.
QString internalCustomerTableName()
{
    return schema::tableName(schema::internalCustomerLayout(), db::dataSuffix());
}

QString internalTaxPropertiesTableName()
{
    return schema::tableName(schema::internalCustomerTaxPropertiesLayout(), db::dataSuffix());
}

void ensureInternalCustomerTable(engine::Database &db)
{
    const QString table = internalCustomerTableName();
    if (!db.tableExists(table))
        schema::createTable(db, schema::internalCustomerLayout(), table);
}

// Returns the count of the whole table, not of the rows written: with 7 customers stored, a new
// code gives 8 and a known one 7 again.
int saveInternalCustomer(engine::Database &db, const InternalCustomer &customer)
{
    // Comes before the table is created, so a refused customer leaves neither a row nor a new,
    // empty table.
    checkFits(customer);
    ensureInternalCustomerTable(db);
    const QString table = internalCustomerTableName();
    const auto set = rowsOfCode(db, table, customer.code);
    editOrAdd(*set);
    writeCustomer(*set, customer);
    set->update();
    set->close();
    // Counted only after update and close, so that an added row is included.
    return rowCount(db, table);
}

// The code is passed separately because the tax block does not carry one. Unlike
// saveInternalCustomer this runs no checkFits, so the code should be one that has passed there.
void saveInternalTaxProperties(engine::Database &db, const QString &code, const InternalTaxProperties &p)
{
    const QString table = internalTaxPropertiesTableName();
    if (!db.tableExists(table))
        schema::createTable(db, schema::internalCustomerTaxPropertiesLayout(), table);
    const auto set = rowsOfCode(db, table, code);
    editOrAdd(*set);
    set->setValue(kCode, code);
    // A value of blanks only is not an empty text for setText: it is handed on as blanks and not
    // turned into a missing value. Trimming happens when the block is built for a reply.
    setText(*set, QStringLiteral("Name"), p.name);
    setText(*set, QStringLiteral("Address1"), p.address1);
    setText(*set, QStringLiteral("Address2"), p.address2);
    setText(*set, QStringLiteral("City"), p.city);
    setText(*set, QStringLiteral("Region"), p.region);
    setText(*set, QStringLiteral("Country"), p.country);
    setText(*set, QStringLiteral("Zip"), p.zip);
    set->update();
    set->close();
}

// The two deletions do not depend on each other: a tax row left without its customer goes too.
int deleteInternalCustomer(engine::Database &db, const QString &code)
{
    const QString table = internalCustomerTableName();
    deleteFirstOfCode(db, table, code);
    deleteFirstOfCode(db, internalTaxPropertiesTableName(), code);
    // Only customers are counted, and the table is tested again because it may not exist, in which
    // case the deletion above did nothing.
    return db.tableExists(table) ? rowCount(db, table) : 0;
}

int internalCustomerCount(engine::Database &db)
{
    const QString table = internalCustomerTableName();
    return db.tableExists(table) ? rowCount(db, table) : 0;
}

std::vector<InternalCustomer> internalCustomersByCode(engine::Database &db, int limit)
{
    const auto set = db.openRecordset(QLatin1String("Select * from ") + internalCustomerTableName()
                                          + QLatin1String(" order by Code"),
                                      RecordsetType::Snapshot);
    std::vector<InternalCustomer> rows;
    // The limit is tested before a row is read: with 30 customers and a limit of 25 the loop ends
    // after the 25th, and a limit of 0 gives an empty list.
    for (; !set->eof() && int(rows.size()) < limit; set->moveNext())
        rows.push_back(readCustomer(*set));
    set->close();
    return rows;
}

// An empty result means that no row has the code. There is no test for the table, unlike in
// internalTaxProperties, so call ensureInternalCustomerTable first where it may be missing.
std::optional<InternalCustomer> findInternalCustomer(engine::Database &db, const QString &code)
{
    const auto set = db.openRecordset(QLatin1String("Select * from ") + internalCustomerTableName()
                                          + QLatin1String(" where Code = ?"),
                                      RecordsetType::Snapshot, {code});
    std::optional<InternalCustomer> found;
    if (!set->eof()) {
        set->moveFirst();
        found = readCustomer(*set);
    }
    set->close();
    return found;
}

std::optional<InternalTaxProperties> internalTaxProperties(engine::Database &db, const QString &code)
{
    const QString table = internalTaxPropertiesTableName();
    // The table is created by the first save of a tax block, so it can be missing although
    // customers exist. That counts as having no tax row.
    if (!db.tableExists(table))
        return std::nullopt;
    const auto set = db.openRecordset(QLatin1String("Select * from ") + table + QLatin1String(" Where Code = ?"),
                                      RecordsetType::Snapshot, {code});
    std::optional<InternalTaxProperties> found;
    if (!set->eof()) {
        set->moveFirst();
        // Filled in the declaration order of InternalTaxProperties; the column names here must
        // keep to that order.
        found = InternalTaxProperties{textOf(*set, QStringLiteral("Name")),   textOf(*set, QStringLiteral("Address1")),
                                      textOf(*set, QStringLiteral("Address2")), textOf(*set, QStringLiteral("City")),
                                      textOf(*set, QStringLiteral("Region")), textOf(*set, QStringLiteral("Country")),
                                      textOf(*set, QStringLiteral("Zip"))};
    }
    set->close();
    return found;
}

// Decides whether an outlet type may be deleted: a result other than 0 keeps it. Only the argument
// is trimmed, which fits the stored values because readInternalCustomer trims OutletType before a
// save.
int customersWithOutletType(engine::Database &db, const QString &code)
{
    const QString table = internalCustomerTableName();
    if (!db.tableExists(table))
        return 0;
    const auto set = db.openRecordset(QLatin1String("Select * from ") + table + QLatin1String(" where OutletType = ?"),
                                      RecordsetType::Snapshot, {code.trimmed()});
    const int count = set->recordCount();
    set->close();
    return count;
}

} // namespace cc::master::internal
