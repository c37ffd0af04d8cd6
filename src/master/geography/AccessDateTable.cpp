/*
 * Names the access-date tables, builds the stamp, and writes or reads it in a table's first row.
 * stampAccessDate takes a family and creates what is missing, while firstLastUpdate takes a
 * finished table name and changes nothing.
 */
#include "master/geography/AccessDateTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Stamps.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <QTime>

namespace cc::master::geography {

using cc::engine::RecordsetType;

namespace {

const QString kColumn = QStringLiteral("LastUpdate");

QString suffixed(const char *baseName)
{
    return QLatin1String(baseName) + cc::db::dataSuffix().trimmed();
}

} // namespace

QString accessDateTableName(schema::AccessDate family)
{
    return cc::schema::tableName(cc::schema::accessDateLayout(family), cc::db::dataSuffix());
}

QString priceTypesAccessDateTableName()
{
    return suffixed("ServerPriceLastAccessed");
}

QString priceListAccessDateTableName()
{
    return suffixed("ServerPriceListLastAccessed");
}

QString accessStamp(const QDate &workingDate)
{
    // The date is the caller's and the time the machine's clock, so the two need not belong to the
    // same day.
    return cc::text::accessStamp(workingDate, QTime::currentTime());
}

void stampAccessDate(engine::Database &db, schema::AccessDate family, const QString &stamp)
{
    cc::engine::JoinedStep step(QStringLiteral("StampAccessDate"));
    const QString table = accessDateTableName(family);
    if (!db.tableExists(table))
        cc::schema::CreateAccessDateTable(db, family, cc::db::dataSuffix());
    const auto rows = db.openRecordset(table, RecordsetType::Table);
    // The first stamp adds the row and later ones edit it: two stamps leave one row, holding the
    // second.
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    rows->setValue(kColumn, stamp);
    rows->update();
    rows->close();
    // Comes last, so that an exception on the way leaves the step unfinished.
    step.done();
}

std::optional<QString> firstLastUpdate(engine::Database &db, const QString &table)
{
    if (!db.tableExists(table))
        return std::nullopt;
    const auto rows = db.openRecordset(table, RecordsetType::Snapshot);
    // Stays empty when there is no row. SendGeographyLastUpdate relies on the difference: it
    // creates the table on nothing, but answers blanks on an empty text.
    QString value;
    if (!rows->eof()) {
        rows->moveFirst();
        value = rows->value(kColumn).toString();
    }
    rows->close();
    return value;
}

} // namespace cc::master::geography
