/*
 * Turns the current row of a record-card table into one fixed-width text. Constant tables list the
 * columns in output order with their formats; recordCardRow walks the header and then the three
 * sections of the kind, and each column goes through cardColumnText, which reads, formats and pads
 * the value. Nothing in the text separates the columns, so a field is found by its position alone
 * and blanks have to stand in for whatever has no value.
 */
#include "reports/history/RecordCardRecords.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"


namespace cc::reports::history {

namespace {

// Used for the blanks of an absent section. It has to equal the default width in CardColumn, which
// the columns of the tables below keep.
constexpr int kColumnWidth = 20;
using CardF = CardFormat;

// OutletCode is written twice, first trimmed and then as stored. The header is not tested for a
// key: its six columns are written for every row.
constexpr CardColumn kHeader[] = {
    {"OutletCode", CardF::Trimmed}, {"ReferenceDate", CardF::DateSerial}, {"ReferenceNumber"},
    {"OutletCode"},             {"OutletType"},                   {"CallsBy"},
};

// The first entry of a section table is the key that isPresent tests, here MeetPerson, so putting
// another column first changes which rows show the section.
constexpr CardColumn kAuditCapable[] = {
    {"MeetPerson", CardF::Number},       {"OutletBuilding", CardF::Number},     {"OutletSize", CardF::Number},
    {"OutletKeeper", CardF::Number},     {"OutletStyle", CardF::Number},        {"BusinessLine", CardF::Number},
    {"TotalSalesCapacity", CardF::Number}, {"OwnSalesCapacity", CardF::Number}, {"TodayARPosition", CardF::Number},
    {"PaymentAttitude", CardF::Number},  {"OutSourceInfo"},                 {"SvConfirmSec1"},
};
constexpr CardColumn kAuditItem[] = {
    {"ItemCode"},
    {"UnitOfProduct"},
    {"RemainStock", CardF::Number},
    {"GoodStock", CardF::Number},
    {"BadStock", CardF::Number},
    {"SellingPriceFound", CardF::Number},
    {"NoOfDisp1Found", CardF::CountAndText, "Disp1Found"},
    {"NoOfDisp2Found", CardF::CountAndText, "Disp2Found"},
    {"MostOfEDFound", CardF::DayNumber},
    {"AnyComplaintFound"},
    {"SvConfirmSec2"},
};
constexpr CardColumn kAuditCompetitor[] = {
    {"CompItemCode"},
    {"CompUnitOfProduct"},
    {"CompRemainStock", CardF::Number},
    {"CompGoodStock", CardF::Number},
    {"CompBadStock", CardF::Number},
    {"CompSellingPriceFound", CardF::Number},
    {"CompEstimateSalesVol", CardF::Number},
    {"CompNoOfDisp1Found", CardF::CountAndText, "CompDisp1Found"},
    {"CompNoOfDisp2Found", CardF::CountAndText, "CompDisp2Found"},
    {"AnyProgramImplemented"},
    {"SvConfirmSec3"},
};

constexpr CardColumn kSpvCapable[] = {
    {"JoinCallWith", CardF::Number},      {"OpeningSpeech", CardF::Number},    {"SalesSpeech", CardF::Number},
    {"OutletFamiliarity", CardF::Number}, {"StockChecked", CardF::Number},     {"DisplayControl", CardF::Number},
    {"StressingOnDrive", CardF::Number},  {"NewProductOffer", CardF::Number},  {"CallTimingControl", CardF::Number},
    {"VehicleCondition", CardF::Number},  {"VehicleLoadMajor", CardF::Number}, {"VehicleStockFifo", CardF::Number},
    {"SvConfirmSection1"},
};
constexpr CardColumn kSpvRelation[] = {
    {"MeetPerson", CardF::Number},   {"OwnerAttention", CardF::Number},  {"AnyPending", CardF::Number},
    {"OwnerAttitude", CardF::Number}, {"ShareOfBusiness", CardF::Number}, {"AnyHopeToGrow", CardF::Number},
    {"LengthOfCall", CardF::Number}, {"CallStatus", CardF::Number},      {"SpvCall", CardF::Number},
    {"InformalDryCall", CardF::Number}, {"AnyComplaintFound"},       {"SvConfirmSection2"},
};
constexpr CardColumn kSpvCondition[] = {
    {"ProductVisibility", CardF::Number},
    {"SellingPriceFound", CardF::Number},
    {"SpaceDomination", CardF::Number},
    {"DisplayCleanLinessCheck", CardF::Number},
    {"DisplayLocationCheck", CardF::Number},
    {"NoOfDisp1Check", CardF::CountAndText, "TypeOfDisp1Check"},
    {"NoOfDisp2Check", CardF::CountAndText, "TypeOfDisp2Check"},
    {"MostOfEDCheck", CardF::DayNumber},
    {"ProgramImplementedFound"},
    {"SvConfirmSection3"},
};

QString nameOf(std::string_view column)
{
    return QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size()));
}

// A Single widened to a double carries digits that were never stored: 0.1 becomes about
// 0.100000001490116. The column's type therefore decides the precision of the number text; a
// missing column counts as Double.
cc::text::Precision precisionOf(const cc::engine::Recordset &rows, const QString &column)
{
    const int index = rows.fieldIndex(column);
    return index >= 0 && rows.fieldType(index) == cc::engine::FieldType::Single ? cc::text::Precision::Single
                                                                               : cc::text::Precision::Double;
}

// The column's text before it is fitted to 20; empty when it holds no value.
QString unpaddedColumnText(const CardColumn &column, const cc::engine::Recordset &rows)
{
    const QString name = nameOf(column.column);
    const QVariant value = valueAt(rows, name);
    // Tested before the format is looked at, so a count without a value leaves out its paired text
    // as well.
    if (!hasValue(value))
        return QString();
    switch (column.format) {
    case CardF::Text: return value.toString();
    case CardF::Trimmed: return cc::text::trimBlanks(value.toString());
    case CardF::Number: return cc::text::str(value.toDouble(), precisionOf(rows, name));
    case CardF::DateSerial: return cc::text::strTrimmed(dayNumberOf(value));
    case CardF::DayNumber: return cc::text::str(dayNumberOf(value));
    case CardF::CountAndText: {
        // A count of 3 with the paired text "Rack" gives " 3 Rack"; without a paired text the
        // count and the blank remain.
        return cc::text::str(value.toDouble()) + QLatin1Char(' ') + storedAt(rows, nameOf(column.paired));
    }
    }
    return QString();
}

// A key of 0 passes because its text is "0", and a text of blanks passes because it is not
// trimmed. The section needs at least one column, as front() of an empty span is undefined.
bool isPresent(const CardColumns &section, const cc::engine::Recordset &rows)
{
    const QVariant value = valueAt(rows, nameOf(section.front().column));
    return hasValue(value) && !value.toString().isEmpty();
}

} // namespace

QString nameBlock(const QString &name)
{
    return cc::text::padRight(cc::text::trimBlanks(name), kNameBlockWidth);
}

CardColumns cardHeader()
{
    return kHeader;
}

// With the header's 6 columns, an audit has 12 + 11 + 11 more, which makes 40 columns or 800
// characters; a supervisor call has 13 + 12 + 10 more, which makes 41 or 820.
std::array<CardColumns, 3> cardSections(RecordCardKind kind)
{
    if (kind == RecordCardKind::MarketAudit)
        return {CardColumns(kAuditCapable), CardColumns(kAuditItem), CardColumns(kAuditCompetitor)};
    return {CardColumns(kSpvCapable), CardColumns(kSpvRelation), CardColumns(kSpvCondition)};
}

QString cardColumnText(const CardColumn &column, const cc::engine::Recordset &rows)
{
    return cc::text::padRight(unpaddedColumnText(column, rows), column.width);
}

QString recordCardRow(RecordCardKind kind, const cc::engine::Recordset &rows)
{
    QString row;
    for (const CardColumn &column : cardHeader())
        row += cardColumnText(column, rows);
    for (const CardColumns &section : cardSections(kind)) {
        // An absent section keeps its place: the 11 item columns become 220 blanks, so the
        // competitor columns still start at the same position.
        const qsizetype width = static_cast<qsizetype>(section.size()) * kColumnWidth;
        if (!isPresent(section, rows)) {
            row += QString(width, QLatin1Char(' '));
            continue;
        }
        for (const CardColumn &column : section)
            row += cardColumnText(column, rows);
    }
    return row;
}

} // namespace cc::reports::history
