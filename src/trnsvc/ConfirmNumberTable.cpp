/*
 * Keeps the confirmation counter in the first row of its table, reading it through a snapshot and
 * writing it through a table recordset on the same database handle. A draw calls readLast before
 * writeLast, because only readLast creates a missing table. Column names are bound to the fields
 * of CounterRow in one place, which both directions use.
 */
#include "trnsvc/ConfirmNumberTable.h"

#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::trnsvc {

namespace {

struct CounterRow {
    QDate drawn;        // the working date of the last draw
    double last = 0;    // the last number handed out
};

const cc::db::RowCopy<CounterRow> &counterColumns()
{
    static const cc::db::RowCopy<CounterRow> columns(
        cc::schema::confirmNumberLayout(), {{"DateGetConfirm", &CounterRow::drawn}, {"ConfirmNumber", &CounterRow::last}});
    return columns;
}

} // namespace

QString confirmNumberTableName(QStringView dataSuffix)
{
    return cc::schema::tableName(cc::schema::confirmNumberLayout(), dataSuffix.toString());
}

ConfirmNumberTable::ConfirmNumberTable(cc::engine::Database &database, QString dataSuffix)
    : database_(database), dataSuffix_(std::move(dataSuffix))
{
}

std::optional<double> ConfirmNumberTable::readLast()
{
    const QString table = confirmNumberTableName(dataSuffix_);
    std::shared_ptr<cc::engine::Recordset> rows;
    try {
        rows = database_.openRecordset(table, cc::engine::RecordsetType::Snapshot);
    } catch (const cc::engine::DbError &error) {
        // Only a missing table is repaired, and only once per object: if the table is reported
        // missing again after it was created here, the error goes to the caller instead of
        // starting another creation.
        if (created_ || !cc::engine::isMissingTable(error))
            throw ConfirmNumberError(error.what());
        cc::schema::createTable(database_, cc::schema::confirmNumberLayout(), table);
        created_ = true;
        // A table just created has no row, the same answer as for an existing empty table.
        return std::nullopt;
    }
    std::optional<double> last;
    if (rows->recordCount() > 0) {
        rows->moveFirst();
        last = counterColumns().read(*rows).last; // no value counts as 0
    }
    rows->close();
    return last;
}

void ConfirmNumberTable::writeLast(qint32 number, const QDate &workingDate)
{
    const auto rows = database_.openRecordset(confirmNumberTableName(dataSuffix_), cc::engine::RecordsetType::Table);
    // The first draw adds the row and later draws overwrite it, so the table does not grow.
    if (rows->recordCount() == 0) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    counterColumns().write({workingDate, double(number)}, *rows);
    rows->update();
    rows->close();
}

} // namespace cc::trnsvc
