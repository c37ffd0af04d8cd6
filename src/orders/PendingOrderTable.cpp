/*
 * Reads and writes the pending-order lines through recordsets on one table, whose name is built
 * from the layout and the current data suffix. Queries with a condition go through openWhere;
 * readLine turns a row into a PendingLine, and the set is closed before the answer is returned, so
 * callers hold plain copies. addLine numbers a new line and stores it with writeLine, the
 * counterpart of readLine. Edits and deletions work on a Dynaset, apart from setRekapStatus, which
 * is a single Update statement. Where the table is missing, addLine creates it; the other
 * operations answer empty, false or zero.
 */
#include "orders/PendingOrderTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

#include <cmath>

namespace cc::orders {

namespace {

using engine::Database;
using engine::Recordset;
using engine::RecordsetType;

QString discColumn(int k)
{
    return QStringLiteral("Disc%1").arg(k);
}

QString columnText(const Recordset &set, const char *column)
{
    return set.value(QLatin1String(column)).toString();
}

double columnNumber(const Recordset &set, const char *column)
{
    return set.value(QLatin1String(column)).toDouble();
}

int wholeOf(const Recordset &set, const char *column)
{
    return set.value(QLatin1String(column)).toInt();
}

// A column an older table may lack reads as 0.
double optionalNumber(const Recordset &set, const QString &column)
{
    return set.fieldIndex(column) >= 0 ? set.value(column).toDouble() : 0.0;
}

// Needs a set that stands on a row, so the callers test eof() first. Columns read through
// columnNumber, columnText and wholeOf are taken to exist; those read through optionalNumber or
// behind a fieldIndex test may be absent and then give 0 or an empty text.
PendingLine readLine(const Recordset &set)
{
    PendingLine l;
    l.noUrut = columnNumber(set, "NoUrut");
    l.dateTrn = columnNumber(set, "DateTRN");
    l.numberTrn = columnText(set, "NumberTRN");
    l.outletCode = columnText(set, "OutletCode");
    l.callsBy = columnText(set, "CallsBy");
    l.spDate = columnNumber(set, "SPDate");
    l.spNumber = columnText(set, "SPNumber");
    l.itemCode = columnText(set, "ItemCode");
    l.orderQty = columnNumber(set, "OrderQty");
    l.package = columnText(set, "Package");
    l.satuanPembagi = wholeOf(set, "SatuanPembagi");
    l.priceSet = columnNumber(set, "PriceSet");
    l.priceTax = columnNumber(set, "PriceTax");
    l.persenDiscount = columnNumber(set, "PersenDiscount");
    l.fixDiscount = columnNumber(set, "FixDiscount");
    l.bonusCode = columnText(set, "BonusCode");
    l.bonusPackage = columnText(set, "BonusPackage");
    l.bonusQty = columnNumber(set, "BonusQty");
    l.bonusPricedItem = wholeOf(set, "BonusPricedItem");
    l.bonusRelateToSalesQty = wholeOf(set, "BonusRelateToSalesQty");
    l.bonusContainedSmallUnit = wholeOf(set, "BonusContainedSmallUnit");
    l.termOfPayment = wholeOf(set, "TermOfPayment");
    l.paymentMethod = wholeOf(set, "PaymentMethod");
    l.orderStatus = wholeOf(set, "OrderStatus");
    l.accessConfirmedNumber = columnText(set, "AccessConfirmedNumber");
    l.planToDelivery = columnNumber(set, "PlanToDelivery");
    l.division = set.fieldIndex(QStringLiteral("Division")) >= 0 ? columnText(set, "Division") : QString();
    // Column names count from 1 and the array from 0: Disc1 goes to disc[0] and Disc14 to
    // disc[13]. writeLine uses the same shift, so the two loops must change together.
    for (int k = 1; k <= 14; ++k)
        l.disc[k - 1] = optionalNumber(set, discColumn(k));
    l.discBeforeTaxMethod = int(optionalNumber(set, QStringLiteral("DiscBeforeTaxMethod")));
    l.invoiceIncludeBonus = int(optionalNumber(set, QStringLiteral("InvoiceIncludeBonus")));
    l.incrementalMethod = int(optionalNumber(set, QStringLiteral("IncrementalMethod")));
    l.bonusPrice = optionalNumber(set, QStringLiteral("BonusPrice"));
    l.fixQty = optionalNumber(set, QStringLiteral("FixQty"));
    l.protectProgram = int(optionalNumber(set, QStringLiteral("ProtectProgram")));
    l.rekapStatus = int(optionalNumber(set, QStringLiteral("RekapStatus")));
    l.stockLocation = set.fieldIndex(QStringLiteral("StockLocation")) >= 0 ? columnText(set, "StockLocation") : QString();
    return l;
}

// Text columns of this table never take an empty text: one blank instead.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// Sets the values of a row already opened with addNew; nothing is stored until the caller runs
// update(). A column added to readLine belongs here too, or new lines would lose its value.
void writeLine(const PendingLine &l, Recordset &set)
{
    const auto put = [&set](const char *column, const QVariant &value) { set.setValue(QLatin1String(column), value); };
    put("NoUrut", l.noUrut);
    put("DateTRN", l.dateTrn);
    put("NumberTRN", textValue(l.numberTrn));
    put("OutletCode", textValue(l.outletCode));
    put("CallsBy", textValue(l.callsBy));
    put("SPDate", l.spDate);
    put("SPNumber", textValue(l.spNumber));
    put("ItemCode", textValue(l.itemCode));
    put("OrderQty", l.orderQty);
    put("Package", textValue(l.package));
    put("SatuanPembagi", l.satuanPembagi);
    put("PriceSet", l.priceSet);
    put("PriceTax", l.priceTax);
    put("PersenDiscount", l.persenDiscount);
    put("FixDiscount", l.fixDiscount);
    put("BonusCode", textValue(l.bonusCode));
    put("BonusPackage", textValue(l.bonusPackage));
    put("BonusQty", l.bonusQty);
    put("BonusPricedItem", l.bonusPricedItem);
    put("BonusRelateToSalesQty", l.bonusRelateToSalesQty);
    put("BonusContainedSmallUnit", l.bonusContainedSmallUnit);
    put("TermOfPayment", l.termOfPayment);
    put("PaymentMethod", l.paymentMethod);
    put("OrderStatus", l.orderStatus);
    put("AccessConfirmedNumber", textValue(l.accessConfirmedNumber));
    put("PlanToDelivery", l.planToDelivery);
    // Division is the exception to the blank rule of textValue: an empty division is stored as
    // null, which reads back as an empty text.
    put("Division", l.division.isEmpty() ? QVariant() : QVariant(l.division));
    for (int k = 1; k <= 14; ++k)
        set.setValue(discColumn(k), l.disc[k - 1]);
    put("DiscBeforeTaxMethod", l.discBeforeTaxMethod);
    put("InvoiceIncludeBonus", l.invoiceIncludeBonus);
    put("IncrementalMethod", l.incrementalMethod);
    put("BonusPrice", l.bonusPrice);
    put("FixQty", l.fixQty);
    put("ProtectProgram", l.protectProgram);
    put("RekapStatus", l.rekapStatus);
    put("StockLocation", textValue(l.stockLocation));
}

// The condition is pasted into the statement as it stands, so it must carry a ? for each outside
// value; the values themselves travel in the parameter list.
QString selectFrom(const QString &where)
{
    return QLatin1String("Select * from ") + pendingOrderTableName() + QLatin1String(" Where ") + where;
}

// The rows of the statement, or nothing when the table is missing.
std::shared_ptr<Recordset> openWhere(Database &db, const QString &where, const QVariantList &params,
                                     RecordsetType type, const QString &orderBy = {})
{
    // The null answer stands for a missing table, so callers must test the pointer before they ask
    // for eof().
    if (!db.tableExists(pendingOrderTableName()))
        return nullptr;
    QString sql = selectFrom(where);
    if (!orderBy.isEmpty())
        sql += QLatin1String(" Order by ") + orderBy;
    return db.openRecordset(sql, type, params);
}

// The marks are filled by position: findLine and changeFirstLine must pass the line number, the SP
// number and NumberTRN in exactly this order.
const QString kLineWhere = QStringLiteral("NoUrut = ? And SPNumber = ? And NumberTRN = ?");

std::optional<double> lineNumber(const QString &text)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n;
}

} // namespace

QString pendingOrderTableName()
{
    return schema::tableName(schema::pendingOrderLayout(), db::dataSuffix());
}

bool tableExists(Database &db)
{
    return db.tableExists(pendingOrderTableName());
}

std::optional<PendingLine> findLine(Database &db, const LineKey &key)
{
    const std::optional<double> number = lineNumber(key.noUrut);
    if (!number)
        return std::nullopt;
    const auto set = openWhere(db, kLineWhere, {*number, key.spNumber, key.numberTrn}, RecordsetType::Snapshot);
    if (!set || set->eof())
        return std::nullopt;
    PendingLine line = readLine(*set);
    set->close();
    return line;
}

// Keeps two cases apart: no matching row gives nothing, whereas an order whose Division is null
// gives an empty text. Callers must not treat the two alike.
std::optional<QString> orderDivision(Database &db, double spDate, const QString &spNumber, const QString &numberTrn)
{
    const auto set = openWhere(db, QStringLiteral("SPDate = ? And SPNumber = ? And NumberTRN = ?"),
                               {spDate, spNumber, numberTrn}, RecordsetType::Snapshot);
    if (!set || set->eof())
        return std::nullopt;
    QString division = set->value(QStringLiteral("Division")).toString();
    set->close();
    return division;
}

std::vector<PendingLine> selectLines(Database &db, const QString &where, const QVariantList &params,
                                     const QString &orderBy)
{
    std::vector<PendingLine> lines;
    const auto set = openWhere(db, where, params, RecordsetType::Snapshot, orderBy);
    if (!set)
        return lines;
    for (; !set->eof(); set->moveNext())
        lines.push_back(readLine(*set));
    set->close();
    return lines;
}

double addLine(Database &db, PendingLine line)
{
    const QString table = pendingOrderTableName();
    const QString suffix = db::dataSuffix();
    // Opened before the Max query below, because this step creates a missing table and the query
    // needs it to exist.
    const auto rows = schema::openCreatingTable(
        db, table, [&suffix](Database &d) { schema::CreatePendingOrderTable(d, suffix); }, RecordsetType::Table);
    double highest = 0;
    {
        const auto top = db.openRecordset(QLatin1String("Select Max(NoUrut) As Highest from ") + table,
                                          RecordsetType::Snapshot);
        // Max over an empty table still yields one row, holding null, which converts to 0; the
        // first line therefore gets number 1.
        if (!top->eof())
            highest = top->value(0).toDouble();
        top->close();
    }
    line.noUrut = highest + 1;
    rows->addNew();
    try {
        writeLine(line, *rows);
        rows->update();
    } catch (...) {
        // Drops the half-filled row before closing, then passes the error on so that the caller's
        // write step learns of it.
        rows->cancelUpdate();
        rows->close();
        throw;
    }
    rows->close();
    return line.noUrut;
}

// The callback gets a copy of the line and decides by its answer what happens to the row. It runs
// before edit(), so an exception from it leaves the row unchanged. True means that the line was
// found, even when the answer was Keep.
bool changeFirstLine(Database &db, const LineKey &key, const std::function<LineChange(PendingLine &)> &change)
{
    const std::optional<double> number = lineNumber(key.noUrut);
    if (!number)
        return false;
    const auto set = openWhere(db, kLineWhere, {*number, key.spNumber, key.numberTrn}, RecordsetType::Dynaset);
    if (!set || set->eof())
        return false;
    PendingLine line = readLine(*set);
    switch (change(line)) {
    case LineChange::Keep:
        break;
    case LineChange::Update:
        set->edit();
        // Just these three values are written back; a change the callback makes to another field
        // of the line is lost.
        set->setValue(QStringLiteral("OrderQty"), line.orderQty);
        set->setValue(QStringLiteral("FixDiscount"), line.fixDiscount);
        set->setValue(QStringLiteral("BonusQty"), line.bonusQty);
        set->update();
        break;
    case LineChange::Delete:
        set->remove();
        break;
    }
    set->close();
    return true;
}

// Without an order clause the first row the Dynaset delivers is the one removed; further lines of
// the same SP number stay.
bool deleteFirstLineOfSp(Database &db, const QString &spNumber)
{
    const auto set = openWhere(db, QStringLiteral("SPNumber = ?"), {spNumber}, RecordsetType::Dynaset);
    if (!set || set->eof())
        return false;
    set->remove();
    set->close();
    return true;
}

int deleteLinesWhere(Database &db, const QString &where, const QVariantList &params,
                     const std::function<bool(const PendingLine &)> &each)
{
    const auto set = openWhere(db, where, params, RecordsetType::Dynaset);
    if (!set)
        return 0;
    int deleted = 0;
    for (; !set->eof(); set->moveNext()) {
        // The callback sees the line while its row still exists. After remove() the loop's
        // moveNext() steps on to the following row, so no extra move belongs here.
        if (each(readLine(*set))) {
            set->remove();
            ++deleted;
        }
    }
    set->close();
    return deleted;
}

// NumberTRN is not part of the condition, so lines with different NumberTRN that share the SP
// number and date change together.
int setRekapStatus(Database &db, const QString &spNumber, double spDate, int status)
{
    if (!tableExists(db))
        return 0;
    return db.execute(QLatin1String("Update ") + pendingOrderTableName() +
                          QLatin1String(" Set RekapStatus = ? Where SPNumber = ? And SPDate = ?"),
                      {status, spNumber, spDate});
}

} // namespace cc::orders
