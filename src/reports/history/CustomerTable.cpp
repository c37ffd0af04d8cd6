#include "reports/history/CustomerTable.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::history {

namespace {

// The customers one statement of a pattern's read passes over. Read in about
// 2 microseconds each, a page ends well within a read window (see
// GroupCommit.h): the window ends at the first page after it, and another
// program that waits to write to the current database gets in then, after about
// the same wait however many customers there are.
constexpr int kCustomersPerPage = 1000;

// The customer's row, with the columns named in `columns`; empty when there is
// none or the table is missing. Only the columns used are read: a customer row
// has some sixty of them.
db::RecordsetPtr customerRow(cc::engine::Database &current, const QString &outletCode, QLatin1String columns)
{
    const QString table = schema::tableName(schema::customerLayout(), db::dataSuffix());
    db::RecordsetPtr rows;
    try {
        rows = current.openRecordset(QLatin1String("Select ") + columns + QLatin1String(" from [") + table +
                                         QLatin1String("] Where Code = ?"),
                                     cc::engine::RecordsetType::Snapshot,
                                     {cc::text::trimBlanks(outletCode).toUpper()});
    } catch (const cc::engine::DbError &error) {
        if (cc::engine::isMissingTable(error))
            return db::RecordsetPtr();
        throw;
    }
    if (rows->eof()) {
        rows->close();
        return db::RecordsetPtr();
    }
    return rows;
}

// The customer whose Code equals `code` (codes are unique), in one statement.
std::vector<ListedCustomer> customersOfCode(cc::engine::Database &current, const QString &table, const QString &code)
{
    std::vector<ListedCustomer> customers;
    const db::RecordsetPtr rows = current.openRecordset(QLatin1String("Select Code, Name from [") + table
                                                            + QLatin1String("] Where Code = ? Order By Code"),
                                                        cc::engine::RecordsetType::Snapshot, {code});
    for (; !rows->eof(); rows->moveNext())
        customers.push_back({storedAt(*rows, QStringLiteral("Code")), storedAt(*rows, QStringLiteral("Name"))});
    rows->close();
    return customers;
}

// The customers whose Code matches `pattern`, a page at a time: each page a
// statement of its own over the next kCustomersPerPage codes after the last
// code of the page before (matching or not, so that a pattern few codes match
// is read in short statements too), so that the read window ends between
// pages. Codes are unique: each is listed once and in order, whatever another
// program changes between pages.
QCoro::Task<std::vector<ListedCustomer>> customersOfPattern(cc::engine::Database &current, QString table,
                                                            QString pattern, cc::os::TurnTaking &turns)
{
    const QString pageOf = QLatin1String("Select TOP ") + QString::number(kCustomersPerPage)
        + QLatin1String(" Code, Name, Code Like ? As Listed from [") + table
        + QLatin1String("] Where Code %1 ? Order By Code");
    const QString firstPage = pageOf.arg(QLatin1String(">=")); // from the empty code: no code is less
    const QString nextPage = pageOf.arg(QLatin1String(">"));
    std::vector<ListedCustomer> customers;
    std::optional<QString> lastCode;
    int passed = 0;
    do {
        if (lastCode) {
            const bool goesOn = co_await turns.offer();
            if (!goesOn)
                co_return customers; // the program ends: its caller sees turns.stopped()
        }
        const db::RecordsetPtr rows
            = current.openRecordset(lastCode ? nextPage : firstPage, cc::engine::RecordsetType::Snapshot,
                                    {pattern, lastCode.value_or(QString())});
        const int listed = rows->fieldIndex(QStringLiteral("Listed"));
        for (passed = 0; !rows->eof(); rows->moveNext(), ++passed) {
            lastCode = storedAt(*rows, QStringLiteral("Code"));
            if (rows->value(listed).toInt() != 0)
                customers.push_back({*lastCode, storedAt(*rows, QStringLiteral("Name"))});
        }
        rows->close();
    } while (passed == kCustomersPerPage);
    co_return customers;
}

} // namespace

std::optional<QString> customerName(cc::engine::Database &current, const QString &outletCode)
{
    const db::RecordsetPtr rows = customerRow(current, outletCode, QLatin1String("Name"));
    if (!rows)
        return std::nullopt;
    QString name = storedAt(*rows, QStringLiteral("Name"));
    rows->close();
    return name;
}

std::optional<CustomerContact> customerContact(cc::engine::Database &current, const QString &outletCode)
{
    const db::RecordsetPtr rows = customerRow(
        current, outletCode,
        QLatin1String("Name, Address1, Address2, City, Region, Country, Zip, Phone1, Phone2, Fax"));
    if (!rows)
        return std::nullopt;
    const auto at = [&rows](const char *column) { return storedAt(*rows, QString::fromLatin1(column)); };
    CustomerContact contact{at("Name"),    at("Address1"), at("Address2"), at("City"),   at("Region"),
                            at("Country"), at("Zip"),      at("Phone1"),   at("Phone2"), at("Fax")};
    rows->close();
    return contact;
}

QCoro::Task<std::optional<std::vector<ListedCustomer>>> customersMatching(cc::engine::Database &current,
                                                                         QString field, cc::os::TurnTaking &turns)
{
    const QString table = schema::tableName(schema::customerLayout(), db::dataSuffix());
    try {
        if (field.contains(QLatin1Char('*')))
            co_return co_await customersOfPattern(current, table, field.toUpper(), turns);
        co_return customersOfCode(current, table, field.toUpper());
    } catch (const cc::engine::DbError &) {
    }
    co_return std::nullopt;
}

} // namespace cc::reports::history
