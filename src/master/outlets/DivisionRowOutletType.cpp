#include "master/outlets/DivisionRowOutletType.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QVariant>

namespace cc::master::outlets {

int carryOutletTypeToDivisionRows(engine::Database &db, const QString &customerCode, const QString &oldType,
                                  const QString &newType)
{
    const QString table = cc::schema::tableName(cc::schema::customerMultiCreditLayout(), cc::db::dataSuffix());
    if (!db.tableExists(table))
        return 0;
    // A blank new type is stored as no value: the column takes no zero-length text.
    const QVariant type = cc::text::trimBlanks(newType).isEmpty() ? QVariant() : QVariant(newType);
    return db.execute(QLatin1String("Update ") + table +
                          QLatin1String(" set OutletType = ? where Code = ? And OutletType = ?"),
                      {type, customerCode, oldType});
}

} // namespace cc::master::outlets
