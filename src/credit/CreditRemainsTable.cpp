#include "credit/CreditRemainsTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QVariant>

namespace cc::credit {

bool namesGeneralLine(const QString &groupText)
{
    return groupText.contains(QLatin1String("general"), Qt::CaseInsensitive);
}

bool UpdateCustomerCreditRemains(cc::engine::Database &current, const QString &dataSuffix,
                                 const QString &customerCode, CreditMode mode, double amount,
                                 const QString &groupText)
{
    const QString suffix = dataSuffix.trimmed();
    QString sql;
    QVariantList params{customerCode.trimmed()};
    if (namesGeneralLine(groupText)) {
        sql = QLatin1String("Select * from ") + cc::schema::tableName(cc::schema::customerLayout(), suffix)
            + QLatin1String(" Where Code = ?");
    } else {
        sql = QLatin1String("Select * from ") + cc::schema::tableName(cc::schema::customerMultiCreditLayout(), suffix)
            + QLatin1String(" Where Code = ? And GroupCode = ?");
        params << groupText;
    }
    const auto rows = current.openRecordset(sql, cc::engine::RecordsetType::Dynaset, params);
    if (rows->eof()) {
        rows->close();
        return false;
    }
    const double remains = rows->value(QStringLiteral("CreditRemains")).toDouble();
    rows->edit();
    rows->setValue(QStringLiteral("CreditRemains"), mode == CreditMode::Subtract ? remains - amount : remains + amount);
    rows->update();
    rows->close();
    return true;
}

} // namespace cc::credit
