#include "calls/callresults/CustomerCreditTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/QuotedName.h"
#include "schema/TableNames.h"

namespace cc::calls {

bool isGeneralAccount(const QString &division)
{
    return division.contains(QLatin1String("general"), Qt::CaseInsensitive);
}

void adjustCreditRemains(engine::Database &db, const QString &outlet, const QString &division, double change)
{
    const bool general = isGeneralAccount(division);
    const QString name =
        schema::tableName(general ? schema::customerLayout() : schema::customerMultiCreditLayout(), db::dataSuffix());
    if (!db.tableExists(name))
        return;
    const QString table = schema::quotedName(name);
    const QString where = general ? QStringLiteral(" Where Code = ?") : QStringLiteral(" Where Code = ? And GroupCode = ?");
    QVariantList key{outlet};
    if (!general)
        key << division;
    // The first matching row only, as the account is one row.
    auto rows = db.openRecordset(QStringLiteral("Select * From ") + table + where, engine::RecordsetType::Dynaset, key);
    if (!rows->eof()) {
        rows->edit();
        rows->setValue(QStringLiteral("CreditRemains"), rows->value(QStringLiteral("CreditRemains")).toDouble() + change);
        rows->update();
    }
    rows->close();
}

} // namespace cc::calls
