/*
 * Finds and saves the waiting days of a moving-control code. Both functions open the same
 * parameterised select through openCreatingTable, which is handed createMovingControlTable for a
 * missing table, and then look at whether the recordset has a row.
 */
#include "orders/MovingControlTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

namespace cc::orders {

namespace {

const QLatin1String kCode("Code");
const QLatin1String kDescription("Description");
const QLatin1String kLongMoving("LongMoving");

QString selectCode()
{
    return QLatin1String("Select * from ") + movingControlTableName() + QLatin1String(" Where Code = ?");
}

void createMovingControlTable(engine::Database &db)
{
    schema::CreateMovingControlTable(db, db::dataSuffix());
}

// Text columns of this table take no empty text: no value instead.
QVariant nullForEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QString movingControlTableName()
{
    return schema::tableName(schema::movingControlLayout(), db::dataSuffix());
}

std::optional<int> findLongMoving(engine::Database &db, const QString &code, bool create)
{
    // The existence test has to precede the open, because openCreatingTable would make the missing
    // table even though the caller asked for none.
    if (!create && !db.tableExists(movingControlTableName()))
        return std::nullopt;
    const auto set =
        schema::openCreatingTable(db, selectCode(), createMovingControlTable, engine::RecordsetType::Snapshot, {code});
    if (set->eof())
        return std::nullopt;
    const int days = set->value(kLongMoving).toInt();
    set->close();
    return days;
}

void saveMovingControl(engine::Database &db, const QString &code, const QString &description, qint16 longMoving)
{
    const auto set =
        schema::openCreatingTable(db, selectCode(), createMovingControlTable, engine::RecordsetType::Dynaset, {code});
    // An empty set means the code is new: a row is added and given its key. Otherwise the first
    // row found is edited and its Code stays as it is, so saving "01" twice changes one row.
    if (set->eof()) {
        set->addNew();
        set->setValue(kCode, nullForEmpty(code));
    } else {
        set->edit();
    }
    set->setValue(kDescription, nullForEmpty(description));
    set->setValue(kLongMoving, int(longMoving));
    set->update();
    set->close();
}

} // namespace cc::orders
