/*
 * Reads the look-up tables behind the customer finds and lays the values out as text, mostly in
 * fixed-width fields. Each reader works from the database it is given and keeps no state between
 * calls. A DbError caught around a look-up gives the same answer as a missing row, so an absent
 * table does not end the find. ReadMultiCreditLimit joins a division row's credit with the valid
 * guarantee total, and also settles the division in its caller's variable.
 */
#include "master/customers/CustomerReaders.h"

#include "db/DatabaseFiles.h"
#include "master/ManPowerTable.h"
#include "master/customers/BankGuaranteeTable.h"
#include "master/customers/CustomerRecords.h"
#include "master/customers/DivisionRowTable.h"
#include "master/geography/GeographyTable.h"
#include "master/pricelist/CodeTypeTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::customers {

using cc::engine::RecordsetType;
using cc::text::padRight;
using cc::text::trimBlanks;

namespace {

// ReadMultiCreditLimit looks up no division row under this name, but still sums the guarantees
// held under it.
constexpr QStringView kGeneralDivision = u"$General$";

// Opens a look-up; nothing when the table is missing or cannot be read.
std::shared_ptr<cc::engine::Recordset> lookUp(cc::engine::Database &db, const QString &sql, const QVariantList &params)
{
    // A null pointer stands for a table that cannot be opened, so callers test it before they ask
    // for eof().
    try {
        return db.openRecordset(sql, RecordsetType::Snapshot, params);
    } catch (const cc::engine::DbError &) {
        return nullptr;
    }
}

QString numberText(double value, int width)
{
    return padRight(cc::text::strTrimmed(value), width);
}

// The valid bank-guarantee total of the customer in the division as a field
// of 20; blanks when the guarantee table cannot be read.
QString guaranteeTotal(cc::engine::Database &db, const QString &division, const QString &code, const QDate &workingDate)
{
    // The field keeps its 20 characters even without a total, so that the fields added behind it
    // do not shift.
    const std::optional<ValidGuarantees> valid = validGuarantees(db, code, division, workingDate);
    return valid ? numberText(valid->total, 20) : QString(20, u' ');
}

} // namespace

QString ReadPriceTypeList(cc::engine::Database &db)
{
    QString text;
    try {
        const auto types = pricelist::codeRowsInStoredOrder(db, cc::schema::codeTableLayout(cc::schema::CodeTable::PriceType));
        // Every code takes 20 characters, so the position gives the order: with three types the
        // text has 60 characters and the third code stands at 41-60.
        for (const pricelist::CodeRow &type : types)
            text += padRight(trimBlanks(type.code), 20);
    } catch (const cc::engine::DbError &) {
        text.clear(); // no table (or none readable): no price types
    }
    return text;
}

QString ReadCustomerGroupDescription(cc::engine::Database &db, const QString &groupCode)
{
    const QString table = cc::schema::tableName(cc::schema::customerGroupLayout(), cc::db::dataSuffix());
    // The code is bound as a parameter; only the table name, made from the layout and the data
    // suffix, is joined into the SQL.
    const auto rows = lookUp(db, QLatin1String("Select * from ") + table + QLatin1String(" Where Code = ?"), {groupCode});
    if (!rows || rows->eof())
        return QString();
    rows->moveFirst();
    const QString description = trimBlanks(rows->value(QStringLiteral("Description")).toString());
    rows->close();
    return description;
}

MultiCreditAnswer ReadMultiCreditLimit(cc::engine::Database &db, QString &division, const QString &customerCode,
                                       const QDate &workingDate)
{
    // This sets the caller's own variable, so the caller sees which division was used.
    if (trimBlanks(division).isEmpty())
        division = kGeneralDivision.toString();
    MultiCreditAnswer answer;
    std::optional<DivisionRow> row;
    if (division != kGeneralDivision) {
        try {
            row = findDivisionRow(db, customerCode, division);
        } catch (const cc::engine::DbError &) {
            row.reset(); // unreadable: as no row
        }
        // Stands for a division without a row until a row that was found replaces it below. For
        // "$General$" the status stays unset, which a caller can tell from blanks.
        answer.divisionStatus = QString(60, u' ');
    }
    // Filled with the row's other fields but added last. The credit fields (100), the guarantee
    // total (20) and the instalment fields (5 + 5 + 10) come first, so this text starts at 141 and
    // its 660 characters end at 800.
    QString part;
    if (row) {
        answer.readerText = padRight(kByDivision, 20) + numberText(row->creditTerm, 20)
                            + numberText(row->creditLimit, 20) + numberText(row->creditRemains, 20)
                            + numberText(row->bgRatio, 20);
        part = padRight(trimBlanks(row->underSubRouteCode), 20) + padRight(trimBlanks(row->handleBySalesman), 20)
               + padRight(trimBlanks(row->secondCC1), 200) + padRight(trimBlanks(row->secondCC2), 200)
               + padRight(trimBlanks(row->secondCC3), 220);
        // Three fields of 20, as wide as the blanks they replace. A row without a valid date gives
        // blanks for its day number.
        answer.divisionStatus = padRight(trimBlanks(row->userId), 20) + numberText(row->statusCust, 20)
                                + (row->lastUpdate.isValid() ? numberText(cc::text::dayNumber(row->lastUpdate), 20)
                                                             : QString(20, u' '));
    } else {
        answer.readerText = QString(100, u' ');
    }
    answer.readerText += guaranteeTotal(db, division, customerCode, workingDate);
    // Without a row these three fields hold a padded 0, unlike the credit fields in front of them,
    // which are blank.
    answer.readerText += numberText(row ? row->hasDownLine : 0, 5) + numberText(row ? row->installment : 0, 5)
                         + numberText(row ? row->intallmentInterval : 0, 10);
    answer.readerText += part;
    return answer;
}

QString subRouteGeography(cc::engine::Database &db, const QString &subRouteCode)
{
    const cc::schema::TableLayout &subRoutes = cc::schema::geographyLayout(cc::schema::GeographyLevel::SubRoute);
    std::optional<geography::GeographyRow> row;
    try {
        row = geography::findGeography(db, geography::geographyTableName(subRoutes), subRouteCode);
    } catch (const cc::engine::DbError &) {
        row.reset();
    }
    if (!row)
        return QString(120, u' ');
    // Six fields of 20 make the same 120 characters as the blank answer, so text placed behind
    // this block starts at the same position either way.
    return padRight(row->underArea, 20) + padRight(row->underDepo, 20) + padRight(row->underStockPoint, 20)
           + padRight(row->underRoute, 20) + numberText(row->distance, 20) + padRight(row->handleBySalesman, 20);
}

std::optional<QString> internalCustomerBlock(cc::engine::Database &db, const QString &code)
{
    const QString table = QLatin1String("ServerMasterInternalCustomer") + cc::db::dataSuffix();
    const auto rows = lookUp(db, QLatin1String("Select * from ") + table + QLatin1String(" where Code = ?"), {code});
    if (!rows || rows->eof())
        return std::nullopt;
    rows->moveFirst();
    QString block;
    // The order and widths of this list are the layout of the block: City starts at 171, behind 20
    // + 50 + 50 + 50. A column added or moved shifts those that follow it.
    const std::pair<const char *, int> fields[] = {{"Code", 20},    {"Name", 50},   {"Address1", 50},
                                                   {"Address2", 50}, {"City", 20},   {"Region", 20},
                                                   {"Country", 20}, {"Zip", 20}};
    for (const auto &[column, width] : fields)
        block += padRight(rows->value(QLatin1String(column)).toString(), width);
    rows->close();
    return block;
}

std::optional<QString> salesmanName(cc::engine::Database &db, const QString &code)
{
    std::optional<ManPower> manPower;
    try {
        manPower = findManPower(db, code);
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
    if (!manPower)
        return std::nullopt;
    // A man-power with a blank name gives an empty text, which is a different answer from nothing.
    return trimBlanks(manPower->name);
}

} // namespace cc::master::customers
