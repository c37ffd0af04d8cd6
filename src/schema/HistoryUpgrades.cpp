// Upgrades of the history database that the calendar arrival runs each time,
// after the working date and the current period code are set and the year's
// history file has had its indexes repaired. They touch the tables the
// current week writes to: the record card, the one-minute reports and their
// progress notes of the working date's year, the call statistics, and the
// server log of the current week.
//
// Defaults go only into columns that hold null: the columns an upgrade adds are
// null in every existing row, and values of a column that existed already (a
// statement of an earlier run failed) are kept rather than overwritten.
#include "schema/Layouts.h"
#include "schema/UpgradeBuilders.h"
#include "schema/Upgrades.h"


namespace cc::schema {

using namespace build;

namespace {

std::vector<StructureUpgrade> recordCardUpgrades()
{
    const TableLayout &card = salesRecordCardLayout();
    const UpgradeTable table = tableOf(card, NameSource::WorkingDateYear);
    const auto programNames = columnsOf(card, {"ProgramNameBonus", "ProgramNameDiscount", "ProgramNameDiscountFIX",
                                               "ProgramNameDiscountAccum", "ProgramNameDiscountFIXAccum"});
    std::vector<DefaultValue> blanks;
    for (const ColumnLayout &c : programNames)
        blanks.push_back(textDefault(c.name, " "));

    return {
        // The creator does not make these three; they come at the first calendar
        // arrival at which the table exists. Each index stands alone: one that
        // exists already is skipped and the next is still tried.
        {.name = "IndexRecordCardCallsType",
         .kind = UpgradeKind::AddIndexes,
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .indexes = {index("Ndex19", "CallsType"), index("Ndex20", "PriceType"), index("Ndex21", "StockLocation")}},
        {.name = "UpgradeRecordCardPeriode",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "periode",
         .columns = columnsOf(card, {"Periode"}),
         .indexes = indexesOf(card, {"Ndex8"})},
        {.name = "UpgradeRecordCardDivision",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "division",
         .columns = columnsOf(card, {"Division"}),
         .indexes = indexesOf(card, {"Ndex9"})},
        {.name = "UpgradeRecordCardProgramNames",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "programnamebonus",
         .columns = programNames,
         .indexes = indexesOf(card, {"Ndex10", "Ndex11", "Ndex12"}),
         .rows = DefaultRows::EveryRow,
         .defaults = blanks},
        {.name = "UpgradeRecordCardDisplayCleanliness",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "displaycleanliness",
         .columns = columnsOf(card, {"DisplayCleanliness"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {numberDefault("DisplayCleanliness", 0)}},
    };
}

// The server's own indexes of the history tables that the working year's
// requests read most (TableLayout::ownIndexes), after the column upgrades
// above have added the columns they take. An index the table has already
// (its creator made it, or the index repair) is passed over: each is built
// once in the life of a file, reading its table once.
std::vector<StructureUpgrade> ownIndexUpgrades()
{
    struct Tables {
        const char *name;
        std::vector<const TableLayout *> layouts; // the same own indexes each
    };
    const Tables all[] = {
        {"IndexRecordCardOwnReads", {&salesRecordCardLayout()}},
        {"IndexOneMinuteReportOwnReads", {&oneMinuteReportLayout()}},
        {"IndexProgressReportOwnReads", {&oneMinuteProgressReportLayout()}},
        {"IndexCallStatisticsOwnReads",
         {&customersLoyaltyLayout(), &productSellingOutPriceLayout(), &totalCallsLayout()}},
    };
    std::vector<StructureUpgrade> upgrades;
    for (const Tables &t : all) {
        std::vector<UpgradeTable> tables;
        for (const TableLayout *layout : t.layouts)
            tables.push_back(tableOf(*layout, layout->nameForm == NameForm::Year ? NameSource::WorkingDateYear
                                                                                : NameSource::None));
        upgrades.push_back({.name = t.name,
                            .kind = UpgradeKind::AddIndexes,
                            .opener = Opener::HistoryTRN,
                            .tables = tables,
                            .indexes = t.layouts.front()->ownIndexes});
    }
    return upgrades;
}

std::vector<StructureUpgrade> serverLogUpgrades()
{
    // The columns older shapes of the call log lack, as its layout declares them.
    const TableLayout &log = callsCycleServerLogLayout();
    const UpgradeTable table = tableOf(log, NameSource::CurrentPeriodCode);
    const std::vector<ColumnLayout> discounts =
        columnsOf(log, {"Disc1", "Disc2", "Disc3", "Disc4", "Disc5", "Disc6", "Disc7", "Disc8", "Disc9", "Disc10",
                        "Disc11", "Disc12", "Disc13", "Disc14", "DiscBeforeTaxMethod", "InvoiceIncludeBonus",
                        "IncrementalMethod", "BonusPrice"});
    const std::vector<ColumnLayout> fixQty = columnsOf(log, {"FixQty", "ProtectProgram"});
    const std::vector<ColumnLayout> rekap = columnsOf(log, {"RekapStatus"});

    return {
        {.name = "UpgradeServerLogDivision",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "division",
         .columns = columnsOf(log, {"Division"}),
         .indexes = indexesOf(log, {"Ndex6"})},
        // One marker for the fourteen discounts and the four pricing-method
        // columns together: a table that has Disc1 gets none of them.
        {.name = "UpgradeServerLogDiscounts",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "disc1",
         .columns = discounts,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(discounts)},
        {.name = "UpgradeServerLogFixQty",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "fixqty",
         .columns = fixQty,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(fixQty)},
        {.name = "UpgradeServerLogRekapStatus",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "rekapstatus",
         .columns = rekap,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(rekap)},
        {.name = "UpgradeServerLogStockLocation",
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .marker = "stocklocation",
         .columns = columnsOf(log, {"StockLocation"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {textDefault("StockLocation", " ")}},
        // The server's own index of the current week's log (the index repair
        // gives it to the other weeks), after the column upgrades above.
        {.name = "IndexServerLogOwnReads",
         .kind = UpgradeKind::AddIndexes,
         .opener = Opener::HistoryTRN,
         .tables = {table},
         .indexes = log.ownIndexes},
    };
}

} // namespace

const std::vector<StructureUpgrade> &historyUpgrades()
{
    static const std::vector<StructureUpgrade> all = [] {
        std::vector<StructureUpgrade> l = recordCardUpgrades();
        for (std::vector<StructureUpgrade> more : {ownIndexUpgrades(), serverLogUpgrades()})
            l.insert(l.end(), more.begin(), more.end());
        return l;
    }();
    return all;
}

} // namespace cc::schema
