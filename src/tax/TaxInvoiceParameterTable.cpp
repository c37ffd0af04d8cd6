/*
 * Reads and writes the one row of tax-invoice parameters, with the last-used numbers of its two
 * ranges, tax invoice and credit note. The operations on the row open the table through openTable,
 * work on the first row and close the set again, while the list in taxParameterColumns carries the
 * values between row and struct. Saving and drawing leave the counter rules to savedLastUsed and
 * nextNumber: rangeOf supplies the range, and the result goes back into the row through counterOf.
 */
#include "tax/TaxInvoiceParameterTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/text/Stamps.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::tax {

namespace {

using cc::engine::Recordset;
using cc::engine::RecordsetType;
using T = TaxInvoiceParameters;

// Used for the default row only; the texts of a save request are cut by fitTexts instead.
constexpr int kCompanyNameSize = 50;

// The table as a set on its first row (none when empty); created first when
// missing and `create` says so, else nothing.
std::shared_ptr<Recordset> openTable(cc::engine::Database &db, bool create)
{
    const QString table = taxInvoiceParameterTableName();
    if (!db.tableExists(table)) {
        if (!create)
            return nullptr;
        CreateTaxInvoiceParameterTable(db, table);
    }
    auto rows = db.openRecordset(table, RecordsetType::Table);
    if (rows->recordCount() > 0)
        rows->moveFirst();
    return rows;
}

bool hasRow(const Recordset &rows)
{
    return rows.recordCount() > 0;
}

// By default a table that lacks one of the columns is refused. The start-up passes PassedOver,
// because it may meet an older table before its upgrades have run.
void addRow(Recordset &rows, const TaxInvoiceParameters &row,
            cc::db::MissingColumns missing = cc::db::MissingColumns::Refused)
{
    rows.addNew();
    taxParameterColumns().write(row, rows, missing);
    rows.update();
}

// The range of a kind in a row, and its counter.
NumberRange rangeOf(const TaxInvoiceParameters &row, TaxNumberKind kind)
{
    return kind == TaxNumberKind::CreditNote ? numberRange(row.cnNumberStart, row.cnNumberEnd, row.cnNumberUsed)
                                             : numberRange(row.numberStart, row.numberEnd, row.numberUsed);
}

// Answers a reference into `row`, so assigning to the result changes the row itself.
double &counterOf(TaxInvoiceParameters &row, TaxNumberKind kind)
{
    return kind == TaxNumberKind::CreditNote ? row.cnNumberUsed : row.numberUsed;
}

} // namespace

QString taxInvoiceParameterTableName()
{
    return cc::schema::tableName(cc::schema::taxInvoiceParameterLayout(), cc::db::dataSuffix().trimmed());
}

const cc::db::RowCopy<TaxInvoiceParameters> &taxParameterColumns()
{
    // Built at the first call and shared by later ones. Reading, writing and cutting to width all
    // go through this list, so a new member is neither loaded nor stored until it is entered here.
    // The field tables of the request and reply texts use the same names, "TaxAssingDate"
    // included, so a name changed here must change there too.
    static const cc::db::RowCopy<T> columns(
        cc::schema::taxInvoiceParameterLayout(),
        {{"CompanyName", &T::companyName},
         {"Address1", &T::address1},
         {"Address2", &T::address2},
         {"City", &T::city},
         {"Region", &T::region},
         {"Country", &T::country},
         {"Zip", &T::zip},
         {"AssignTaxCode", &T::assignTaxCode},
         {"NumberStart", &T::numberStart},
         {"NumberEnd", &T::numberEnd},
         {"NumberUsed", &T::numberUsed},
         {"TaxAssignNumber", &T::taxAssignNumber},
         {"TaxAssingDate", &T::taxAssingDate},
         {"TaxProperty1", &T::taxProperty1},
         {"TaxProperty2", &T::taxProperty2},
         {"DiscountBeforeTaxMethod", &T::discountBeforeTaxMethod},
         {"InvoiceIncludeBonus", &T::invoiceIncludeBonus},
         {"CNNumberStart", &T::cnNumberStart},
         {"CNNumberEnd", &T::cnNumberEnd},
         {"CNNumberUsed", &T::cnNumberUsed},
         {"IncrementalMethod", &T::incrementalMethod},
         {"ProtectProgramMaster", &T::protectProgramMaster}});
    return columns;
}

void CreateTaxInvoiceParameterTable(cc::engine::Database &db, const QString &tableName)
{
    cc::schema::createTable(db, cc::schema::taxInvoiceParameterLayout(), tableName);
}

TaxInvoiceParameters defaultTaxInvoiceParameters(const QString &companyName, const QDate &workingDate)
{
    TaxInvoiceParameters row;
    row.companyName = companyName.left(kCompanyNameSize);
    row.address1 = QStringLiteral("Address1");
    row.address2 = QStringLiteral("Address2");
    row.city = QStringLiteral("City");
    row.region = QStringLiteral("Region");
    row.country = QStringLiteral("Country");
    row.zip = QStringLiteral("000000");
    row.assignTaxCode = QStringLiteral("Company Tax Code");
    row.numberStart = QStringLiteral("000000000");
    row.numberEnd = QStringLiteral("999999999");
    row.taxAssignNumber = QStringLiteral("TaxAssignNumber");
    row.taxAssingDate = cc::text::formatDateTime(workingDate, cc::text::kDateWithMonthName);
    row.taxProperty1 = QStringLiteral("TaxNumber");
    row.taxProperty2 = QStringLiteral("TaxProperty");
    // Both kinds begin with the same bounds; the two counters and the four options keep the 0 that
    // the struct gives them.
    row.cnNumberStart = row.numberStart;
    row.cnNumberEnd = row.numberEnd;
    return row;
}

bool ensureTaxInvoiceParameterRow(cc::engine::Database &db, const TaxInvoiceParameters &defaults)
{
    const auto rows = openTable(db, true);
    const bool add = !hasRow(*rows);
    if (add)
        addRow(*rows, defaults, cc::db::MissingColumns::PassedOver);
    rows->close();
    return add;
}

std::optional<TaxInvoiceParameters> readTaxInvoiceParameters(cc::engine::Database &db)
{
    const auto rows = openTable(db, false);
    // A missing table ends the call here, while an empty one goes on and leaves `row` unset, so
    // the caller gets the same answer for both.
    if (!rows)
        return std::nullopt;
    std::optional<TaxInvoiceParameters> row;
    if (hasRow(*rows))
        row = taxParameterColumns().read(*rows);
    rows->close();
    return row;
}

TaxInvoiceParameters saveTaxInvoiceParameters(cc::engine::Database &db, TaxInvoiceParameters sent)
{
    // The texts are cut before the ranges are compared. Stored bounds are already as wide as their
    // columns, so an uncut bound would look like a new range, and the stored counter would no
    // longer hold back a lower one.
    taxParameterColumns().fitTexts(sent);
    const auto rows = openTable(db, true);
    std::optional<TaxInvoiceParameters> stored;
    if (hasRow(*rows))
        stored = taxParameterColumns().read(*rows);
    for (const TaxNumberKind kind : {TaxNumberKind::TaxInvoice, TaxNumberKind::CreditNote}) {
        const NumberRange storedRange = stored ? rangeOf(*stored, kind) : NumberRange{};
        // Without a stored row there is no earlier range to compare with, hence the null pointer.
        // With 100 to 200 stored and 150 used, a request with the same bounds and 120 used keeps
        // 150; a new range 100 to 200 sent with 250 used is stored with 100.
        counterOf(sent, kind) = savedLastUsed(rangeOf(sent, kind), stored ? &storedRange : nullptr);
    }
    // The existing row is edited, not joined by a second one, which keeps the table at one row.
    if (stored) {
        rows->edit();
        taxParameterColumns().write(sent, *rows);
        rows->update();
    } else {
        addRow(*rows, sent);
    }
    rows->close();
    // The answer holds the cut texts and the settled counters, which can differ from what the
    // client sent.
    return sent;
}

TaxInvoiceParameters takeTaxInvoiceParameters(cc::engine::Database &db, const TaxInvoiceParameters &defaults,
                                              std::optional<TaxNumberKind> draw)
{
    const auto rows = openTable(db, true);
    if (!hasRow(*rows)) {
        // Unlike the start-up, this leaves the default rule in place, so a table lacking columns
        // is refused here.
        addRow(*rows, defaults);
        // Puts the set on the row just added, which the read below needs.
        rows->moveFirst();
    }
    TaxInvoiceParameters row = taxParameterColumns().read(*rows);
    if (draw) {
        // The drawn number goes into `row` first and is stored from there, so the answer and the
        // table hold the same value.
        counterOf(row, *draw) = nextNumber(rangeOf(row, *draw));
        rows->edit();
        // Only the counter of the drawn kind is written; the other columns are not touched by a
        // draw.
        rows->setValue(QLatin1String(*draw == TaxNumberKind::CreditNote ? "CNNumberUsed" : "NumberUsed"),
                       counterOf(row, *draw));
        rows->update();
    }
    rows->close();
    return row;
}

QString ReadTaxInvoiceParameter(cc::engine::Database &db)
{
    std::optional<TaxInvoiceParameters> row;
    try {
        row = readTaxInvoiceParameters(db);
    } catch (const cc::engine::DbError &) {
        // An engine error gives the same zeros as a missing table. Other exceptions still reach
        // the caller.
        row.reset();
    }
    const TaxInvoiceParameters stored = row.value_or(TaxInvoiceParameters{});
    // The order fixes the positions in the text: 1, 21, 41 and 61. The default row gives
    // "999999999", "0", "999999999" and "0", each padded to 20.
    const double numbers[] = {cc::text::val(stored.numberEnd), stored.numberUsed, cc::text::val(stored.cnNumberEnd),
                              stored.cnNumberUsed};
    QString fields;
    for (const double number : numbers)
        fields += cc::text::padRight(cc::text::strTrimmed(number), 20);
    return fields;
}

} // namespace cc::tax
