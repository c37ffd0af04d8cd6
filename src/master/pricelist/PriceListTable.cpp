/*
 * Reads and writes the price list table, ordinary or internal according to the layout passed in.
 * Both saves look up the row by Code, edit the first match or add a row, set the columns and then
 * call update. The plain save expects the table to exist, while the one-by-one save creates it
 * when missing and also records user, principal and, for a new row, the validity dates. Reads turn
 * rows into PriceItem values that no longer depend on the recordset.
 */
#include "master/pricelist/PriceListTable.h"

#include "db/DatabaseFiles.h"
#include "master/pricelist/StoredValues.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::master::pricelist {

namespace {

using engine::Recordset;
using engine::RecordsetType;

QString selectPriceByCode(const schema::TableLayout &layout)
{
    // The table name comes from the layout and the data suffix, while the code is bound as a
    // parameter, so quotes in a code cannot break the statement.
    return QLatin1String("Select * from ") + priceListTableName(layout) + QLatin1String(" where Code = ?");
}

// The columns both uploads set, in the order the system sets them.
void writeItemColumns(Recordset &set, const PriceItem &item)
{
    // UserID and PrincipalCode are left out because only the one-by-one save sets them. The caller
    // must have called addNew or edit before this and must call update after it.
    writeSharedColumns(set, item);
    setText(set, QStringLiteral("UnitInReport"), item.unitInReport);
    set.setValue(QStringLiteral("ContainedSmallUnit"), double(float(item.containedSmallUnit)));
    setText(set, QStringLiteral("SmallestUnit"), item.smallestUnit);
    setText(set, QStringLiteral("Stamp"), item.stamp);
}

PriceItem readItem(const Recordset &set)
{
    PriceItem item;
    readSharedColumns(set, item);
    item.unitInReport = textOf(set, QStringLiteral("UnitInReport"));
    // Narrowed to single precision as on writing, so an item reads back with the value that was
    // saved.
    item.containedSmallUnit = double(float(set.value(QStringLiteral("ContainedSmallUnit")).toDouble()));
    item.smallestUnit = textOf(set, QStringLiteral("SmallestUnit"));
    item.stamp = textOf(set, QStringLiteral("Stamp"));
    item.userId = textOf(set, QStringLiteral("UserID"));
    item.principalCode = textOf(set, QStringLiteral("PrincipalCode"));
    return item;
}

// The rows of the code, positioned on the first: the row to edit, or an empty
// set to add to.
std::shared_ptr<Recordset> rowsOfCode(engine::Database &db, const QString &code, const schema::TableLayout &layout)
{
    // A Dynaset because the callers edit, add to or remove from it; the plain look-ups in this
    // code use a Snapshot.
    return db.openRecordset(selectPriceByCode(layout), RecordsetType::Dynaset, {code});
}

// Edits the first row or adds one; true when a row was added.
bool editOrAdd(Recordset &set)
{
    // If several rows share the code, only the first is edited and the others stay as they are.
    // The result lets the caller fill columns that belong to new rows only.
    if (set.eof()) {
        set.addNew();
        return true;
    }
    set.moveFirst();
    set.edit();
    return false;
}

} // namespace

QString priceListTableName(const schema::TableLayout &layout)
{
    return schema::tableName(layout, db::dataSuffix());
}

void CreateServerMasterPriceList(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::priceListLayout(), name);
}

void CreateInternalPriceListTable(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::internalPriceListLayout(), name);
}

void openPriceListTable(engine::Database &db, const schema::TableLayout &layout)
{
    const QString name = priceListTableName(layout);
    // An existing table is left as it is; its columns are not compared with the layout.
    if (!db.tableExists(name))
        schema::createTable(db, layout, name);
}

void savePriceListItem(engine::Database &db, const PriceItem &item, const schema::TableLayout &layout)
{
    // An existing row keeps its UserID, PrincipalCode and validity columns, since this save does
    // not touch them.
    const std::shared_ptr<Recordset> set = rowsOfCode(db, item.code, layout);
    editOrAdd(*set);
    writeItemColumns(*set, item);
    set->update();
    set->close();
}

void savePriceListItemOneByOne(engine::Database &db, const PriceItem &item, const QDate &workingDate,
                               const QTime &time, const schema::TableLayout &layout)
{
    // Has to come before the look-up, which selects from the table by name.
    openPriceListTable(db, layout);
    const std::shared_ptr<Recordset> set = rowsOfCode(db, item.code, layout);
    // The validity columns are set once, when the row is added; later saves of the same code leave
    // them unchanged. Start and end get the same moment.
    if (editOrAdd(*set)) {
        const double day = text::dayNumber(workingDate);
        // The time is stored as a fraction of the day, apart from the day number: 06:00 is
        // 21,600,000 ms and gives 0.25, 18:00 gives 0.75.
        const double timeOfDay = time.msecsSinceStartOfDay() / 86400000.0;
        set->setValue(QStringLiteral("DateFilter"), 0);
        set->setValue(QStringLiteral("ValidDate"), day);
        set->setValue(QStringLiteral("ValidTime"), timeOfDay);
        set->setValue(QStringLiteral("ThroughDate"), day);
        set->setValue(QStringLiteral("ThroughTime"), timeOfDay);
    }
    writeItemColumns(*set, item);
    setText(*set, QStringLiteral("UserID"), item.userId);
    setText(*set, QStringLiteral("PrincipalCode"), item.principalCode);
    set->update();
    set->close();
}

std::optional<PriceItem> findPriceListItem(engine::Database &db, const QString &code, const schema::TableLayout &layout)
{
    const auto set = db.openRecordset(selectPriceByCode(layout), RecordsetType::Snapshot, {code});
    if (set->eof())
        return std::nullopt;
    set->moveFirst();
    // Copied out before the set is closed, as the values come from its current row.
    PriceItem item = readItem(*set);
    set->close();
    return item;
}

bool deletePriceListItem(engine::Database &db, const QString &code)
{
    // Works on the ordinary price list only; there is no layout to choose. One call removes one
    // row, the first with this code, and false means there was none.
    const std::shared_ptr<Recordset> set = rowsOfCode(db, code, schema::priceListLayout());
    if (set->eof())
        return false;
    set->moveFirst();
    set->remove();
    set->close();
    return true;
}

int priceListRowCount(engine::Database &db, const schema::TableLayout &layout)
{
    const QString name = priceListTableName(layout);
    // A missing table counts as 0 rows here instead of raising an error.
    if (!db.tableExists(name))
        return 0;
    const auto set = db.openRecordset(name, RecordsetType::Snapshot);
    const int count = set->recordCount();
    set->close();
    return count;
}

std::vector<PriceItem> priceListItems(engine::Database &db, const QString &prefix,
                                      const std::optional<QString> &principalCode, const schema::TableLayout &layout)
{
    QString sql = QLatin1String("Select * from ") + priceListTableName(layout) + QLatin1String(" Where Code LIKE ?");
    // The prefix "AB" becomes the pattern "AB*", and an empty prefix becomes "*", which matches
    // every code.
    QVariantList params{prefix + QLatin1Char('*')};
    if (principalCode) {
        // The placeholders are filled by position, so the principal must be appended to both the
        // SQL and the parameters, after the prefix. An empty string is still compared; only a
        // missing optional drops the condition.
        sql += QLatin1String(" And PrincipalCode = ?");
        params << *principalCode;
    }
    sql += QLatin1String(" Order by Code");
    return readRows(db, sql, params, readItem);
}

} // namespace cc::master::pricelist
