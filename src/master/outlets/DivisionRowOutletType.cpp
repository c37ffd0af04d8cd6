#include "master/outlets/DivisionRowOutletType.h"

#include "db/DatabaseFiles.h"
#include "master/outlets/CountedCode.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QVariant>

namespace cc::master::outlets {

std::vector<DivisionRowPlace> carryOutletTypeToDivisionRows(engine::Database &db, const QString &customerCode,
                                                            const QString &oldType, const QString &newType)
{
    const QString table = cc::schema::tableName(cc::schema::customerMultiCreditLayout(), cc::db::dataSuffix());
    if (!db.tableExists(table))
        return {};
    // A row saved without a type holds no value: a blank old type names those
    // rows, which an equal comparison never meets.
    // Any other old type names the rows of that type as the counters read
    // it: a row of " T1" is one of T1's, and its counts go over with it.
    const bool fromBlank = cc::text::trimBlanks(oldType).isEmpty();
    const CodeCondition ofOldType = columnNamesCode(QStringLiteral("OutletType"), oldType);
    const QString where = fromBlank ? QStringLiteral(" where Code = ? And (OutletType Is Null Or OutletType = '')")
                                    : QLatin1String(" where Code = ? And ") + ofOldType.sql;
    const QVariantList keys = fromBlank ? QVariantList{customerCode} : QVariantList{customerCode} + ofOldType.params;

    std::vector<DivisionRowPlace> places;
    const auto rows = db.openRecordset(QLatin1String("Select UnderSubRouteCode, HandleBySalesman from ") + table + where,
                                       cc::engine::RecordsetType::Snapshot, keys);
    for (; !rows->eof(); rows->moveNext())
        places.push_back({rows->value(0).toString(), rows->value(1).toString()});
    rows->close();
    if (places.empty())
        return places;

    // A blank new type is stored as no value: the column takes no zero-length text.
    const QVariant type = cc::text::trimBlanks(newType).isEmpty() ? QVariant() : QVariant(newType);
    QVariantList values{type};
    values.append(keys);
    db.execute(QLatin1String("Update ") + table + QLatin1String(" set OutletType = ?") + where, values);
    return places;
}

} // namespace cc::master::outlets
