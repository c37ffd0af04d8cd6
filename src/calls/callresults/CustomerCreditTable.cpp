#include "calls/callresults/CustomerCreditTable.h"

#include "calls/CallRow.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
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
    // A call without a division names no account: no row has an empty
    // division, so nothing changes and no table is needed.
    if (!general && text::trimBlanks(division).isEmpty())
        return;
    const QString name =
        schema::tableName(general ? schema::customerLayout() : schema::customerMultiCreditLayout(), db::dataSuffix());
    // The call cannot be stored whole without its credit change: refused.
    if (!db.tableExists(name))
        throw CallRecordRefused(QStringLiteral("The credit table %1 does not exist.").arg(name));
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
