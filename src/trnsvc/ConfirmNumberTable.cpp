#include "trnsvc/ConfirmNumberTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"

namespace cc::trnsvc {



namespace {

const QString kNumber = QStringLiteral("ConfirmNumber");
const QString kDate = QStringLiteral("DateGetConfirm");

} // namespace

DatabaseConfirmNumberStore::DatabaseConfirmNumberStore(cc::engine::Database &database, QString dataSuffix)
    : m_database(database), m_dataSuffix(std::move(dataSuffix))
{
}

std::optional<double> DatabaseConfirmNumberStore::readLast()
{
    const QString table = ConfirmNumberTableName(m_dataSuffix);
    std::shared_ptr<cc::engine::Recordset> rows;
    try {
        rows = m_database.openRecordset(table, cc::engine::RecordsetType::Snapshot);
    } catch (const cc::engine::DbError &error) {
        if (m_created || !cc::engine::isMissingTable(error))
            throw ConfirmNumberError(error.what());
        m_database.execute(CreateConfirmNumberTableSql(m_dataSuffix));
        m_created = true;
        return std::nullopt;
    }
    std::optional<double> last;
    if (rows->recordCount() > 0) {
        rows->moveFirst();
        last = rows->value(kNumber).toDouble(); // no value counts as 0
    }
    rows->close();
    return last;
}

void DatabaseConfirmNumberStore::writeLast(qint32 number, const QDate &workingDate)
{
    const auto rows = m_database.openRecordset(ConfirmNumberTableName(m_dataSuffix), cc::engine::RecordsetType::Table);
    if (rows->recordCount() == 0) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    rows->setValue(kNumber, number);
    rows->setValue(kDate, workingDate);
    rows->update();
    rows->close();
}

} // namespace cc::trnsvc
