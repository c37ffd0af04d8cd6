#include "master/customers/AssignedItemTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"

namespace cc::master::customers {

void deleteAssignedItems(cc::engine::Database &db, const QString &customerCode)
{
    const QString table = QLatin1String("AssignedItem") + cc::db::dataSuffix();
    try {
        db.execute(QLatin1String("Delete from ") + table + QLatin1String(" Where CustomerCode = ?"), {customerCode});
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
    }
}

} // namespace cc::master::customers
