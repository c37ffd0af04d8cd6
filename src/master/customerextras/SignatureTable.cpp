/*
 * Reads and writes the row that holds a customer's four pairs of signature IDs. The reader and the
 * writer share one select by customer code and the same numbered column names, so a change to
 * either affects both. An ID that is not given is stored as Null and comes back as an empty text,
 * which is how a caller recognises one that was never stored.
 */
#include "master/customerextras/SignatureTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::master::customerextras {

using cc::engine::RecordsetType;

namespace {

QString signatureTableName()
{
    return cc::schema::tableName(cc::schema::signaturePropertiesLayout(), cc::db::dataSuffix());
}

QString selectSignaturesByCustomer()
{
    // The code is bound to the question mark, so both users must pass exactly one parameter.
    return QLatin1String("Select * from ") + signatureTableName() + QLatin1String(" Where CustomerCode = ?");
}

// Columns count from 1 while the arrays in SignatureProperties count from 0: CustomerId1 belongs
// to index 0.
QString customerIdColumn(int number)
{
    return QStringLiteral("CustomerId%1").arg(number);
}

QString userIdColumn(int number)
{
    return QStringLiteral("UserID%1").arg(number);
}

} // namespace

std::optional<SignatureProperties> findSignatureProperties(cc::engine::Database &db, const QString &customerCode)
{
    std::shared_ptr<cc::engine::Recordset> rows;
    try {
        rows = db.openRecordset(selectSignaturesByCustomer(), RecordsetType::Snapshot, {customerCode});
    } catch (const cc::engine::DbError &) {
        // A table that does not exist yet ends here and looks to the caller like a customer
        // without a row.
        return std::nullopt;
    }
    std::optional<SignatureProperties> found;
    for (; !rows->eof(); rows->moveNext()) {
        SignatureProperties properties;
        for (int n = 1; n <= kSignatures; ++n) {
            properties.customerId[n - 1] = rows->value(customerIdColumn(n)).toString();
            properties.userId[n - 1] = rows->value(userIdColumn(n)).toString();
        }
        // Overwritten on each turn, so the last row read is the one returned.
        found = properties;
    }
    rows->close();
    return found;
}

void saveSignatureProperties(cc::engine::Database &db, const QString &customerCode, int number,
                             const QString &customerId, const QString &userId)
{
    const auto rows = cc::schema::openCreatingTable(
        db, selectSignaturesByCustomer(),
        [](cc::engine::Database &d) { cc::schema::CreateMasterSignaturePropertiesTable(d, cc::db::dataSuffix()); },
        RecordsetType::Dynaset, {customerCode});
    // A new row gets its customer code here; an existing one already has it from the select.
    if (rows->eof()) {
        rows->addNew();
        rows->setValue(QStringLiteral("CustomerCode"), customerCode);
    } else {
        rows->moveFirst();
        rows->edit();
    }
    // Only the two columns of this signature are set, so the IDs of the other three survive. A
    // number outside 1 to 4 sets neither, though the row is still written.
    if (number >= 1 && number <= kSignatures) {
        // An empty ID clears what the row held before, since Null replaces it.
        rows->setValue(customerIdColumn(number), customerId.isEmpty() ? QVariant() : QVariant(customerId));
        rows->setValue(userIdColumn(number), userId.isEmpty() ? QVariant() : QVariant(userId));
    }
    rows->update();
    rows->close();
}

} // namespace cc::master::customerextras
