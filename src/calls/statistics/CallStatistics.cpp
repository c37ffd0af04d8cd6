/*
 * Works out what one call adds to three statistics of a history database and then posts it.
 * callStatisticsOf reads the call's record and card and fills up to three parts: the product call,
 * the profitability and the sales trend rows. It writes nothing, and names and columns are checked
 * while the parts are built, so a refusal there comes before postCallStatistics has changed a
 * table. In the figures, the sign of the quantity tells a sale from a return.
 */
#include "calls/statistics/CallStatistics.h"

#include "calls/CallRecord.h"
#include "calls/statistics/StatisticsRecords.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

namespace cc::calls {

namespace {

using text::FieldLayout;
using text::FixedRecord;

// A card without a result does not count as a success, just like one with a result other than 1.
bool successGroup(const CallRow &card)
{
    const QVariant result = card.value("CallsResult");
    return result.isValid() && result.toInt() == 1;
}

double rowNumber(const CallRow &card, const char *column) { return card.value(column).toDouble(); }

// A text of the record that a posting keeps, or none when it is blank.
QString readIfThere(const FixedRecord &r, std::string_view field)
{
    // The product layout depends on the call, so it is asked for the field before the field is
    // read.
    return text::findField(r.layout(), field) ? r.trimmed(field) : QString();
}

// Facts of a call read once and shared by the postings, so that they agree on item, salesman and
// record layout.
struct CallFacts {
    QString marker;
    bool comprehensive = false;
    bool freeSales = false; // the 17 characters at 421 are the free-sales marker
    int typeCall = 0;
    QString salesman;
    QString item;
};

CallFacts factsOf(const QString &record, const CallRow &card)
{
    const FixedRecord head(kCallHead, record);
    const FixedRecord sales(kSalesCall, record);
    CallFacts facts;
    facts.marker = sales.trimmed("Marker");
    facts.comprehensive = sales.field("Comprehensive") == u"1";
    // mid counts from 0, so 420 is the record's position 421. This test is apart from the Marker
    // field: its result chooses the cost layout, while Marker chooses the product layout.
    facts.freeSales = text::trimBlanksView(QStringView(record).mid(420, 17)) == kFreeSalesMarker;
    facts.typeCall = card.value("TypeCall").toInt();
    facts.salesman = head.trimmed("CallsBy");
    facts.item = card.value("Code").toString().trimmed();
    return facts;
}

// Where the record carries its product information.
FieldLayout productLayout(const CallFacts &facts)
{
    // The marker goes before the call type and the comprehensive flag: a free-sales or credit-note
    // record takes this layout whatever the other two say.
    if (facts.marker == kFreeSalesMarker || facts.marker == kCreditNoteMarker)
        return kFreeSalesProduct;
    if (facts.typeCall == 1)
        return facts.comprehensive ? FieldLayout(kComprehensiveOrderLineUnits) : FieldLayout(kOrderLineUnits);
    return facts.comprehensive ? FieldLayout(kComprehensiveProduct) : FieldLayout(kPlainProduct);
}

QString checkedName(const QString &name)
{
    // The table name is empty when there is no current period; raising here refuses the call while
    // its postings are still being built.
    if (name.isEmpty())
        throw CallRecordRefused(QStringLiteral("No current period."));
    return name;
}

ProductCallPosting productCallOf(const CallRow &card, const CallFacts &facts, const StatisticsContext &context)
{
    checkedName(productCallStatisticsTableName(context.year, context.periodMonth));
    ProductCallPosting posting;
    posting.year = context.year;
    posting.period = context.periodMonth;
    posting.workingDay = text::dayNumber(context.workingDate);
    posting.key.set("CustCode", facts.salesman).set("DescKey", QStringLiteral("produk")).set("DescCode", facts.item);
    fitToLayout(posting.key, schema::customerMonthlyCardLayout());
    // Any other result still posts the key and the working day, with the figures left at their
    // defaults.
    if (!successGroup(card))
        return posting;
    const double volume = rowNumber(card, "SalesVolume");
    const double perUnit = rowNumber(card, "SatuanPembagi");
    // Counts smallest units: with 12 per unit, a volume of -3 gives -36, posted as -1 effective
    // call, volume -36 and returned 36. A volume of 0 changes none of these but still reports the
    // ending stock.
    const double quantity = perUnit * volume;
    if (volume > 0) {
        posting.effectiveCalls = 1;
        posting.volume = quantity;
    } else if (volume < 0) { // a return, stored negative
        posting.effectiveCalls = -1;
        posting.volume = quantity;
        posting.returned = -quantity;
    }
    posting.endingStock = std::pair{perUnit * rowNumber(card, "RemainStock"), rowNumber(card, "SPDate")};
    return posting;
}

ProfitabilityPosting profitabilityOf(const QString &record, const CallRow &card, const CallFacts &facts,
                                     const StatisticsContext &context)
{
    checkedName(productProfitabilityTableName(context.year, context.periodMonth));
    const FixedRecord product(productLayout(facts), record);
    ProfitabilityPosting posting{context.year, context.periodMonth, {}};
    posting.item.set("ItemCode", facts.item)
        .set("ItemName", readIfThere(product, "ItemName"))
        .set("PrincipalCode", readIfThere(product, "PrincipalCode"))
        .set("GroupProduct", FixedRecord(kSalesCall, record).trimmed("GroupProduct"));
    fitToLayout(posting.item, schema::productProfitabilityLayout());

    const double volume = rowNumber(card, "SalesVolume");
    const double perUnit = rowNumber(card, "SatuanPembagi");
    const double quantity = volume * perUnit;
    // The price is per unit of the call, so it multiplies the volume and not the quantity.
    const double value = volume * rowNumber(card, "PriceSet");
    // Costs per smallest unit; a plain success call carries its sales cost per
    // unit of the call (none when the unit holds no smallest units).
    const FixedRecord costs(facts.freeSales       ? FieldLayout(kFreeSalesCosts)
                            : facts.comprehensive ? FieldLayout(kComprehensiveCosts)
                                                  : FieldLayout(kPlainCosts),
                            record);
    double salesCost = costs.number("SalesCost");
    const double bonusCost = costs.number("BonusCost");
    // Divided to match the quantity it is multiplied with: 2400 for a unit of 12 becomes 200, and
    // 2 units sold cost 24 times 200, or 4800.
    if (!facts.freeSales && !facts.comprehensive && facts.marker == kSuccessMarker)
        salesCost = perUnit == 0 ? 0 : salesCost / perUnit;
    const QVariant bonusQty = card.value("BonusQty");
    // A missing, null or negative bonus quantity counts as no bonus.
    const bool bonus = bonusQty.isValid() && !bonusQty.isNull() && bonusQty.toDouble() >= 0;
    const double bonusVolume = bonus ? bonusQty.toDouble() * rowNumber(card, "BonusUnit") : 0;

    if (quantity >= 0) {
        posting.salesVolume = quantity;
        posting.salesValue = value;
        posting.bonusVolume = bonusVolume;
        posting.bonusCOGS = bonusCost * bonusVolume;
        posting.salesCOGS = salesCost * quantity;
    } else {
        // Returns go into their own fields with the sign turned: a quantity of -24 at cost 200
        // gives volume 24 and cost 4800. The bonus has no return field here, so it is taken back
        // with negative amounts.
        posting.returnVolume = -quantity;
        posting.returnValue = -value;
        posting.bonusVolume = -bonusVolume;
        posting.bonusCOGS = -bonusCost * bonusVolume;
        posting.returnCOGS = -salesCost * quantity;
    }
    return posting;
}

// The hierarchy keys of the call, in the order they are posted.
std::vector<std::pair<QString, QString>> trendKeysOf(const QString &record, const QString &geographyChain)
{
    const FixedRecord head(kCallHead, record);
    // The salesman and, further down, the outlet type are posted without a test for blanks; the
    // other keys are added only when their field is filled.
    std::vector<std::pair<QString, QString>> keys{{QStringLiteral("sman"), head.trimmed("CallsBy")}};
    // The stamp is sliced as received: its slots sit at fixed places, and a blank
    // executive slot in front of filled lower slots must stay where it is.
    const FixedRecord stamp(kStampParts, head.field("HierarchyStamp"));
    // A filled executive slot gives a fixed code and not its own content.
    if (!stamp.trimmed("Executive").isEmpty())
        keys.emplace_back(QStringLiteral("exec"), QStringLiteral("Executive"));
    if (!stamp.trimmed("Level1").isEmpty())
        keys.emplace_back(QStringLiteral("level1"), stamp.trimmed("Level1Code"));
    if (!stamp.trimmed("Level2").isEmpty())
        keys.emplace_back(QStringLiteral("level2"), stamp.trimmed("Level2Code"));
    keys.emplace_back(QStringLiteral("otype"), head.trimmed("OutletType"));
    const FixedRecord chain(kGeographyChain, geographyChain);
    const std::pair<const char *, const char *> levels[] = {
        {"sroute", "SubRoute"}, {"route", "Route"}, {"spoint", "StockPoint"}, {"depo", "Depot"}, {"area", "Area"}};
    for (const auto &[descKey, field] : levels) {
        const QString code = chain.trimmed(field);
        if (!code.isEmpty())
            keys.emplace_back(QLatin1String(descKey), code);
    }
    return keys;
}

std::vector<SalesTrendPosting> salesTrendOf(const QString &record, const CallRow &card, const CallFacts &facts,
                                            const StatisticsContext &context, const QString &geographyChain)
{
    checkedName(salesTrendTableName(context.year));
    const FixedRecord product(productLayout(facts), record);
    // Signed, and the same for each key: a call with a salesman, a filled Level1, an outlet type
    // and five geography levels gives 8 rows, each with the whole quantity.
    const double quantity = rowNumber(card, "SatuanPembagi") * rowNumber(card, "SalesVolume");
    std::vector<SalesTrendPosting> postings;
    for (const auto &[descKey, descCode] : trendKeysOf(record, geographyChain)) {
        SalesTrendPosting posting{context.year, {}, context.periodMonth, quantity};
        posting.row.set("KeyCode", facts.item)
            .set("DescKey", descKey)
            .set("DescCode", descCode)
            .set("SmallestUnit", product.trimmed("SmallestUnit"))
            .set("ContainedSmallUnit", product.number("ContainedSmallUnit"))
            .set("UnitInReport", product.trimmed("UnitInReport"));
        fitToLayout(posting.row, schema::salesTrendYearLayout());
        postings.push_back(std::move(posting));
    }
    return postings;
}

bool postsStatistics(const QString &record)
{
    const CallLayout layout = callLayoutOf(FixedRecord(kSalesCall, record).trimmed("Marker"));
    return layout != CallLayout::NotSuccess && layout != CallLayout::TimeOut;
}

} // namespace

bool postsSalesTrend(const CallRow &card, bool invoicing)
{
    return !invoicing && successGroup(card);
}

CallStatistics callStatisticsOf(const QString &record, const CallRow &card, const StatisticsContext &context,
                                const QString &geographyChain)
{
    CallStatistics statistics;
    if (!postsStatistics(record))
        return statistics;
    const CallFacts facts = factsOf(record, card);
    // When invoicing, the product call and the sales trend are left out, and profitability is the
    // one part that can remain.
    if (!context.invoicing)
        statistics.productCall = productCallOf(card, facts, context);
    // Calls of type 1 have no profitability, so the order-line layouts of productLayout serve the
    // sales trend alone.
    if (successGroup(card) && facts.typeCall != 1)
        statistics.profitability = profitabilityOf(record, card, facts, context);
    if (postsSalesTrend(card, context.invoicing))
        statistics.salesTrend = salesTrendOf(record, card, facts, context, geographyChain);
    return statistics;
}

void postCallStatistics(engine::Database &history, const CallStatistics &statistics)
{
    // Parts left unset are skipped, so an empty CallStatistics posts nothing.
    if (statistics.productCall)
        postProductCall(history, *statistics.productCall);
    if (statistics.profitability)
        postProfitability(history, *statistics.profitability);
    for (const SalesTrendPosting &posting : statistics.salesTrend)
        postSalesTrend(history, posting);
}

} // namespace cc::calls
