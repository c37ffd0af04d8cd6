#include "credit/VerifiedCreditTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::credit {

namespace {

QString guardTable()
{
    return schema::tableName(schema::verifiedRemainingCreditLayout(), db::dataSuffix());
}

} // namespace

bool isRemainingCreditVerified(engine::Database &current)
{
    const QString table = guardTable();
    if (!current.tableExists(table))
        return false;
    const auto set = current.openRecordset(QLatin1String("Select * from ") + table, engine::RecordsetType::Snapshot);
    bool verified = false;
    if (!set->eof()) {
        const QVariant status = set->value(QStringLiteral("Status"));
        verified = !status.isNull() && status.toInt() != 0;
    }
    set->close();
    return verified;
}

void recordRemainingCreditVerified(engine::Database &current, const QDate &day, const QTime &time)
{
    const QString table = guardTable();
    if (!current.tableExists(table))
        schema::createTable(current, schema::verifiedRemainingCreditLayout(), table);
    const auto set = current.openRecordset(QLatin1String("Select * from ") + table, engine::RecordsetType::Dynaset);
    if (set->eof()) {
        set->addNew();
    } else {
        set->moveFirst();
        set->edit();
    }
    set->setValue(QStringLiteral("Status"), 1);
    set->setValue(QStringLiteral("VerifiedDate"), day.startOfDay());
    // A time of day alone: day 0 with the time as its fraction.
    set->setValue(QStringLiteral("VerifiedTime"), text::dateTimeFromDayNumber(QTime(0, 0).secsTo(time) / 86400.0));
    set->update();
    set->close();
}

} // namespace cc::credit
