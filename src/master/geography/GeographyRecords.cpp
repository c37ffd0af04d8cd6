/*
 * Translates between geography rows and the fixed-width texts exchanged with clients. The field
 * tables at the top fix the order and width of each record, and the assertions beside them stop
 * the build when a width changes the total. On the way in, save and delete requests are cut into
 * fields, and `refusedCodeField` checks the codes of a row against the stored one. On the way out,
 * a find gives the result or not-found record, while the list and turbo records share `listFields`
 * and differ in where they end.
 */
#include "master/geography/GeographyRecords.h"

#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/TableNames.h"

#include <cmath>
#include <utility>

namespace cc::master::geography {

using cc::text::FieldSpec;
using cc::text::FixedRecord;

namespace {

// One code of 20, three texts of 50 and seven fields of 20 make 20 + 150 + 140 = 310.
constexpr auto kSavedRecord = cc::text::consecutiveFields(
    {{"Code", 20}, {"Name", 50}, {"Scope1", 50}, {"Scope2", 50}, {"UnderArea", 20}, {"UnderDepo", 20},
     {"UnderStockPoint", 20}, {"UnderRoute", 20}, {"HandleBySalesman", 20}, {"Distance", 20},
     {"PotentialCustomer", 20}});
static_assert(cc::text::layoutLength(kSavedRecord) == 310);

// The saved layout moved along by the 10 characters of the count, so UnderArea goes from 171 to
// 181. `subRouteChain` cuts this record by position, so a change of width or order before Distance
// must be made there too.
constexpr auto kResultRecord = cc::text::consecutiveFields(
    {{"Count", 10}, {"Code", 20}, {"Name", 50}, {"Scope1", 50}, {"Scope2", 50}, {"UnderArea", 20},
     {"UnderDepo", 20}, {"UnderStockPoint", 20}, {"UnderRoute", 20}, {"HandleBySalesman", 20},
     {"Distance", 20}, {"PotentialCustomer", 20}});
static_assert(cc::text::layoutLength(kResultRecord) == 320);

// The saved layout followed by two counts of 10, hence 330.
constexpr auto kTurboRecord = cc::text::consecutiveFields(
    {{"Code", 20}, {"Name", 50}, {"Scope1", 50}, {"Scope2", 50}, {"UnderArea", 20}, {"UnderDepo", 20},
     {"UnderStockPoint", 20}, {"UnderRoute", 20}, {"HandleBySalesman", 20}, {"Distance", 20},
     {"PotentialCustomer", 20}, {"Customers", 10}, {"OpenOutlets", 10}});
static_assert(cc::text::layoutLength(kTurboRecord) == 330);
// Ends the list record right behind Distance: 20 + 150 + 6 * 20 = 290. It is right only while
// PotentialCustomer and the two counts stay the last fields of the turbo layout.
constexpr int kListRecordLength = 290;

constexpr auto kParentRow = cc::text::consecutiveFields(
    {{"Code", 20}, {"UnderArea", 20}, {"UnderDepo", 20}, {"UnderStockPoint", 20}, {"UnderRoute", 20},
     {"HandleBySalesman", 20}});
static_assert(cc::text::layoutLength(kParentRow) == 120);

// The positions are written out because the first field begins at 20, not at 1; the name then
// takes 21-40 and the code 41-60.
constexpr FieldSpec kDeleteRequest[] = {{"Level", 20, 1}, {"LevelName", 21, 20}, {"NodeCode", 41, 20}};
static_assert(cc::text::fieldsDoNotOverlap(kDeleteRequest));

QString plain(double value)
{
    return cc::text::strTrimmed(value);
}

QString trimmed(const QString &value)
{
    return cc::text::trimBlanks(value);
}

// The list and turbo records: every text trimmed.
FixedRecord listFields(const GeographyRow &row)
{
    // Built on the turbo layout for both records. PotentialCustomer, Customers and OpenOutlets are
    // left unset: the list record cuts them off and the turbo record fills them afterwards.
    FixedRecord record(kTurboRecord);
    record.set("Code", trimmed(row.code))
        .set("Name", trimmed(row.name))
        .set("Scope1", trimmed(row.scope1))
        .set("Scope2", trimmed(row.scope2))
        .set("UnderArea", trimmed(row.underArea))
        .set("UnderDepo", trimmed(row.underDepo))
        .set("UnderStockPoint", trimmed(row.underStockPoint))
        .set("UnderRoute", trimmed(row.underRoute))
        .set("HandleBySalesman", trimmed(row.handleBySalesman))
        .set("Distance", plain(row.distance));
    return record;
}

} // namespace

// Code, name and scopes are trimmed on reading, but the parent codes and the salesman keep the
// text of their fields, so anything that compares them has to trim first, as `refusedCodeField`
// does.
SavedGeography readGeographyRecord(QStringView text)
{
    const FixedRecord record(kSavedRecord, text);
    SavedGeography saved;
    GeographyRow &row = saved.row;
    row.code = record.trimmed("Code");
    row.name = record.trimmed("Name");
    row.scope1 = record.trimmed("Scope1");
    row.scope2 = record.trimmed("Scope2");
    row.underArea = record.field("UnderArea");
    row.underDepo = record.field("UnderDepo");
    row.underStockPoint = record.field("UnderStockPoint");
    row.underRoute = record.field("UnderRoute");
    row.handleBySalesman = record.field("HandleBySalesman");
    // Distance goes to its 16-bit column as read; the column refuses what does not fit.
    const double distance = cc::text::val(record.trimmed("Distance"));
    // Converting a double beyond the range of `int` is undefined, so a magnitude of 2147483648 or
    // more is replaced by 1 << 30, or 1073741824, which a 16-bit column cannot hold either. A
    // value in range is rounded, by default with halves going to the even number: 12.5 becomes 12.
    row.distance = std::fabs(distance) < 2147483648.0 ? int(std::nearbyint(distance)) : 1 << 30;
    // Returned beside the row; `row.potentialCustomer` is not filled from the request.
    saved.potential = std::nearbyint(cc::text::val(record.trimmed("PotentialCustomer")));
    return saved;
}

// Returns the name of the first field that fails, in the order code, parents, salesman, or nothing
// when all pass. Codes matter beyond their own row because table names are built from them, as
// `outletPositionTableName` does for the turbo list.
std::optional<QString> refusedCodeField(const GeographyRow &row, const std::optional<GeographyRow> &stored,
                                        bool salesman)
{
    // An empty code is refused in every case. The table-name check applies only to a new row, so
    // one already stored can still be saved under its code.
    if (row.code.isEmpty() || (!stored && !cc::schema::namesItsOwnTable(row.code)))
        return QStringLiteral("Code");
    // Pairs each field name with its member, so one loop can read the same column from both the
    // new and the stored row.
    const std::pair<const char *, QString GeographyRow::*> under[] = {{"UnderArea", &GeographyRow::underArea},
                                                                      {"UnderDepo", &GeographyRow::underDepo},
                                                                      {"UnderStockPoint", &GeographyRow::underStockPoint},
                                                                      {"UnderRoute", &GeographyRow::underRoute}};
    for (const auto &[field, column] : under) {
        const QString code = cc::text::trimTrailingBlanks(row.*column);
        // A blank parent passes, and so does one equal to the stored value apart from trailing
        // blanks. With "D1" stored, "D1" followed by blanks is accepted unchecked, while "D2" has
        // to pass `namesItsOwnTable`.
        if (!code.isEmpty() && !(stored && code == cc::text::trimTrailingBlanks((*stored).*column))
            && !cc::schema::namesItsOwnTable(code))
            return QLatin1String(field);
    }
    const QString salesmanCode = trimmed(row.handleBySalesman);
    // Checked only when the caller asks for it, with the same exemptions for a blank or unchanged
    // code as the parents have.
    if (salesman && !salesmanCode.isEmpty() && !(stored && salesmanCode == trimmed(stored->handleBySalesman))
        && !cc::schema::namesItsOwnTable(salesmanCode))
        return QStringLiteral("HandleBySalesman");
    return std::nullopt;
}

QString geographyResultRecord(int rowCount, const GeographyRow &row)
{
    // The texts go in as stored, without the trimming that the list records apply.
    FixedRecord record(kResultRecord);
    record.set("Count", cc::text::str(rowCount))
        .set("Code", row.code)
        .set("Name", row.name)
        .set("Scope1", row.scope1)
        .set("Scope2", row.scope2)
        .set("UnderArea", row.underArea)
        .set("UnderDepo", row.underDepo)
        .set("UnderStockPoint", row.underStockPoint)
        .set("UnderRoute", row.underRoute)
        .set("HandleBySalesman", row.handleBySalesman)
        .set("Distance", plain(row.distance))
        .set("PotentialCustomer", plain(row.potentialCustomer));
    return record.text();
}

// Starts with the same 10-character count as the result record, so a reader finds the count in one
// place whether or not the row exists.
QString geographyNotFoundRecord(int rowCount)
{
    return cc::text::padRight(cc::text::str(rowCount), 10) + kNoFindGeography.toString();
}

// Behind the command mark come six fields of 20: the row count, then the five potentials in the
// order of the array. Numbers that fit their fields make that part 120 characters long.
QString geographySavedReply(int rowCount, const std::array<int, 5> &potentials)
{
    QString reply = kADDGeographyDONE.toString() + cc::text::padRight(plain(rowCount), 20);
    for (int potential : potentials)
        reply += cc::text::padRight(plain(potential), 20);
    return reply;
}

QString geographyListRecord(const GeographyRow &row)
{
    return listFields(row).text().left(kListRecordLength);
}

QString geographyTurboRecord(const GeographyRow &row, int customers, int openOutlets)
{
    // Customers and open outlets are not columns of the row; the caller counts them and passes
    // them in.
    FixedRecord record = listFields(row);
    record.set("PotentialCustomer", plain(row.potentialCustomer))
        .set("Customers", plain(customers))
        .set("OpenOutlets", plain(openOutlets));
    return record.text();
}

// The all-at-once sender joins these rows without a separator, so the fixed 120 characters are
// what keeps them apart: a batch of 49 rows holds 5880 characters of records.
QString subRouteParentRow(const GeographyRow &row)
{
    FixedRecord record(kParentRow);
    record.set("Code", trimmed(row.code))
        .set("UnderArea", trimmed(row.underArea))
        .set("UnderDepo", trimmed(row.underDepo))
        .set("UnderStockPoint", trimmed(row.underStockPoint))
        .set("UnderRoute", trimmed(row.underRoute))
        .set("HandleBySalesman", trimmed(row.handleBySalesman));
    return record.text();
}

DeleteRequest readDeleteRequest(QStringView commandText)
{
    const FixedRecord record(kDeleteRequest, commandText);
    DeleteRequest request;
    // The field is a single character, so the number is small enough for a direct cast, without
    // the range test that Distance needs.
    const double level = cc::text::val(record.field("Level"));
    request.level = int(level);
    request.levelName = record.trimmed("LevelName");
    request.nodeCode = record.trimmed("NodeCode");
    return request;
}

} // namespace cc::master::geography
