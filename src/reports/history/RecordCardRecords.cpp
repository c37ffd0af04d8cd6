#include "reports/history/RecordCardRecords.h"

#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"


namespace cc::reports::history {

namespace {

constexpr int kColumnWidth = 20;
using F = CardFormat;

constexpr CardColumn kHeader[] = {
    {"OutletCode", F::Trimmed}, {"ReferenceDate", F::DateSerial}, {"ReferenceNumber"},
    {"OutletCode"},             {"OutletType"},                   {"CallsBy"},
};

constexpr CardColumn kAuditCapable[] = {
    {"MeetPerson", F::Number},       {"OutletBuilding", F::Number},     {"OutletSize", F::Number},
    {"OutletKeeper", F::Number},     {"OutletStyle", F::Number},        {"BusinessLine", F::Number},
    {"TotalSalesCapacity", F::Number}, {"OwnSalesCapacity", F::Number}, {"TodayARPosition", F::Number},
    {"PaymentAttitude", F::Number},  {"OutSourceInfo"},                 {"SvConfirmSec1"},
};
constexpr CardColumn kAuditItem[] = {
    {"ItemCode"},
    {"UnitOfProduct"},
    {"RemainStock", F::Number},
    {"GoodStock", F::Number},
    {"BadStock", F::Number},
    {"SellingPriceFound", F::Number},
    {"NoOfDisp1Found", F::CountAndText, "Disp1Found"},
    {"NoOfDisp2Found", F::CountAndText, "Disp2Found"},
    {"MostOfEDFound", F::DayNumber},
    {"AnyComplaintFound"},
    {"SvConfirmSec2"},
};
constexpr CardColumn kAuditCompetitor[] = {
    {"CompItemCode"},
    {"CompUnitOfProduct"},
    {"CompRemainStock", F::Number},
    {"CompGoodStock", F::Number},
    {"CompBadStock", F::Number},
    {"CompSellingPriceFound", F::Number},
    {"CompEstimateSalesVol", F::Number},
    {"CompNoOfDisp1Found", F::CountAndText, "CompDisp1Found"},
    {"CompNoOfDisp2Found", F::CountAndText, "CompDisp2Found"},
    {"AnyProgramImplemented"},
    {"SvConfirmSec3"},
};

constexpr CardColumn kSpvCapable[] = {
    {"JoinCallWith", F::Number},      {"OpeningSpeech", F::Number},    {"SalesSpeech", F::Number},
    {"OutletFamiliarity", F::Number}, {"StockChecked", F::Number},     {"DisplayControl", F::Number},
    {"StressingOnDrive", F::Number},  {"NewProductOffer", F::Number},  {"CallTimingControl", F::Number},
    {"VehicleCondition", F::Number},  {"VehicleLoadMajor", F::Number}, {"VehicleStockFifo", F::Number},
    {"SvConfirmSection1"},
};
constexpr CardColumn kSpvRelation[] = {
    {"MeetPerson", F::Number},   {"OwnerAttention", F::Number},  {"AnyPending", F::Number},
    {"OwnerAttitude", F::Number}, {"ShareOfBusiness", F::Number}, {"AnyHopeToGrow", F::Number},
    {"LengthOfCall", F::Number}, {"CallStatus", F::Number},      {"SpvCall", F::Number},
    {"InformalDryCall", F::Number}, {"AnyComplaintFound"},       {"SvConfirmSection2"},
};
constexpr CardColumn kSpvCondition[] = {
    {"ProductVisibility", F::Number},
    {"SellingPriceFound", F::Number},
    {"SpaceDomination", F::Number},
    {"DisplayCleanLinessCheck", F::Number},
    {"DisplayLocationCheck", F::Number},
    {"NoOfDisp1Check", F::CountAndText, "TypeOfDisp1Check"},
    {"NoOfDisp2Check", F::CountAndText, "TypeOfDisp2Check"},
    {"MostOfEDCheck", F::DayNumber},
    {"ProgramImplementedFound"},
    {"SvConfirmSection3"},
};

QString nameOf(std::string_view column)
{
    return QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size()));
}

cc::text::Precision precisionOf(const cc::engine::Recordset &rows, const QString &column)
{
    const int index = rows.fieldIndex(column);
    return index >= 0 && rows.fieldType(index) == cc::engine::FieldType::Single ? cc::text::Precision::Single
                                                                               : cc::text::Precision::Double;
}

// The column's text before it is fitted to 20; empty when it holds no value.
QString columnText(const CardColumn &column, const cc::engine::Recordset &rows)
{
    const QString name = nameOf(column.column);
    const QVariant value = valueAt(rows, name);
    if (!hasValue(value))
        return QString();
    switch (column.format) {
    case F::Text: return value.toString();
    case F::Trimmed: return cc::text::trimBlanks(value.toString());
    case F::Number: return cc::text::str(value.toDouble(), precisionOf(rows, name));
    case F::DateSerial: return cc::text::strTrimmed(dayNumberOf(value));
    case F::DayNumber: return cc::text::str(dayNumberOf(value));
    case F::CountAndText: {
        return cc::text::str(value.toDouble()) + QLatin1Char(' ') + storedAt(rows, nameOf(column.paired));
    }
    }
    return QString();
}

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

std::array<CardColumns, 3> cardSections(RecordCardKind kind)
{
    if (kind == RecordCardKind::MarketAudit)
        return {CardColumns(kAuditCapable), CardColumns(kAuditItem), CardColumns(kAuditCompetitor)};
    return {CardColumns(kSpvCapable), CardColumns(kSpvRelation), CardColumns(kSpvCondition)};
}

QString cardColumnText(const CardColumn &column, const cc::engine::Recordset &rows)
{
    return cc::text::padRight(columnText(column, rows), column.width);
}

QString recordCardRow(RecordCardKind kind, const cc::engine::Recordset &rows)
{
    QString row;
    for (const CardColumn &column : cardHeader())
        row += cardColumnText(column, rows);
    for (const CardColumns &section : cardSections(kind)) {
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
