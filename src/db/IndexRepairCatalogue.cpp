// The catalogues of the index repair. Where the schema declares the table, the
// indexes come from its layout (the layout's first indexes, as many as the
// repair makes: later ones belong to upgrades that add their columns first).
#include "db/IndexRepair.h"

#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::db {

namespace {

using namespace cc::schema;

constexpr int kAll = -1;

// Takes the indexes in the order the layout declares them, so a count picks a prefix: 5 of a
// layout with six gives the first five. kAll takes the whole list, and a count beyond the layout's
// size gives what there is. Reordering a layout's indexes therefore changes what a counted entry
// adds.
QList<RepairIndex> leading(const TableLayout &layout, int count = kAll)
{
    QList<RepairIndex> indexes;
    for (const IndexLayout &index : layout.indexes) {
        // Tested before the append, so the list never grows past the count.
        if (count != kAll && indexes.size() == count)
            break;
        indexes.append({QLatin1String(index.name), QLatin1String(index.column)});
    }
    return indexes;
}

// The braces fill RepairEntry by position: name texts, no exclusions, monthly cards not skipped,
// the marker, the indexes. A new field in the middle of that struct would shift them.
RepairEntry entry(QStringList any, const TableLayout &layout, int count = kAll)
{
    return {std::move(any), {}, false, QStringLiteral("Ndex"), leading(layout, count)};
}

const QString kCalendarMarker = QStringLiteral("InternationalWeek");

// Both the current and the main catalogue use this entry. Its marker differs from the "Ndex" of
// the others, so an "Ndex" on a calendar table does not make it count as complete.
RepairEntry calendarEntry()
{
    return {{QStringLiteral("Year")}, {}, false, kCalendarMarker, leading(yearTableLayout())};
}

// The tables below belong to subsystems whose layouts are not declared in the
// schema; their sets are written here.
const QList<RepairIndex> kRecordCardItemIndexes{
    {QStringLiteral("Ndex"), QStringLiteral("CustCode")},
    {QStringLiteral("Ndex1"), QStringLiteral("DescKey")},
    {QStringLiteral("Ndex2"), QStringLiteral("DescCode")}};

RepairEntry written(QStringList any, QList<RepairIndex> indexes)
{
    return {std::move(any), {}, false, QStringLiteral("Ndex"), std::move(indexes)};
}

QList<RepairEntry> currentCatalogue()
{
    // Four kinds of table share one index, the first of the man-power layout.
    RepairEntry manPower = entry({QStringLiteral("ServerMasterManPower"), QStringLiteral("ServerMasterOutletType"),
                                  QStringLiteral("ServerMasterPriceList"), QStringLiteral("ServerMasterPriceType")},
                                 manPowerLayout(), 1);
    // A name with "ServerMasterManPowerLevel" in it also contains "ServerMasterManPower", so
    // without this exclusion both entries would reach it. The level tables are left to the entry
    // with their own layout.
    manPower.containsNone = {QStringLiteral("ServerMasterManPowerLevel")};
    return {
        entry({QStringLiteral("OutletPosition")}, outletPositionLayout(OutletLevel::SubRoute)),
        entry({QStringLiteral("PendingOrder")}, pendingOrderLayout(), 5),
        written({QStringLiteral("RecordCardItem")}, kRecordCardItemIndexes),
        entry({QStringLiteral("ServerGeographic")}, geographyLayout(GeographyLevel::Area)),
        entry({QStringLiteral("ServerMasterCustomer")}, customerLayout(), 7),
        entry({QStringLiteral("ServerMasterManPowerLevel")}, manPowerLevel1ExecutiveLayout()),
        manPower,
        entry({QStringLiteral("SubRouteSalesmanInUsed")}, subRouteSalesmanInUseLayout()),
        entry({QStringLiteral("SubRouteSequence")}, subRouteSequenceLayout()),
        calendarEntry(),
    };
}

QList<RepairEntry> mainCatalogue()
{
    return {
        calendarEntry(),
        entry({QStringLiteral("ComputerRegistration")}, computerRegistrationLayout()),
    };
}

// The order matters because the name tests overlap: "MKTAuditRecordCard" also contains
// "RecordCard". Its own entry comes first and adds "Ndex"; the later record-card entries then find
// that marker and add nothing.
QList<RepairEntry> historyCatalogue()
{
    RepairEntry yearlyCard = entry({QStringLiteral("RecordCard")}, salesRecordCardLayout(), 8);
    // A monthly card passes this entry by and reaches the plain "RecordCard" entry below, which
    // carries the monthly layout. Were it not skipped, the yearly set would be tried on it first.
    yearlyCard.skipsMonthlyRecordCards = true;
    return {
        entry({QStringLiteral("ProductProfitability")}, productProfitabilityLayout()),
        // The repair adds the call log's first five indexes; Ndex6 comes with
        // the upgrade that adds Division.
        entry({QLatin1String(kServerLogBaseName)}, callsCycleServerLogLayout(), 5),
        entry({QStringLiteral("MKTAuditRecordCard"), QStringLiteral("SPVCallsRecordCard")},
              mktAuditRecordCardLayout()),
        yearlyCard,
        entry({QStringLiteral("RecordCard")}, customerMonthlyCardLayout()),
        entry({QStringLiteral("SalesTrendYear")}, salesTrendYearLayout()),
    };
}

} // namespace

// The lists are built at the first call, all of them whichever is asked for, and live until the
// program ends, so callers may keep the reference.
const QList<RepairEntry> &repairCatalogue(RepairCatalogue catalogue)
{
    static const QList<RepairEntry> current = currentCatalogue();
    static const QList<RepairEntry> main = mainCatalogue();
    static const QList<RepairEntry> history = historyCatalogue();
    static const QList<RepairEntry> none;
    switch (catalogue) {
    case RepairCatalogue::Current: return current;
    case RepairCatalogue::Main: return main;
    case RepairCatalogue::OwnOnly: return none;
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case RepairCatalogue::History: break;
    }
    return history;
}

const cc::schema::TableLayout *layoutWithOwnIndexes(const QString &table, const QString &dataSuffix)
{
    // Collected once and kept as pointers, so the layouts that dataLayouts() names must stay at
    // their addresses for the whole run.
    static const std::vector<const TableLayout *> owning = [] {
        std::vector<const TableLayout *> l;
        for (const TableLayout *layout : dataLayouts())
            if (!layout->ownIndexes.empty())
                l.push_back(layout);
        return l;
    }();
    // The base name first: a file may hold thousands of tables, few of them these.
    for (const TableLayout *layout : owning)
        if (table.contains(QLatin1String(layout->baseName), Qt::CaseInsensitive)
            && knownTable(table, dataSuffix) == layout)
            return layout;
    return nullptr;
}

// An entry without any text in containsAny reaches no table, since any_of over an empty list is
// false; an empty containsNone excludes nothing.
bool entryReaches(const RepairEntry &entry, const QString &table, const QString &dataSuffix)
{
    auto contains = [&](const QString &text) { return table.contains(text, Qt::CaseSensitive); };
    if (!std::any_of(entry.containsAny.begin(), entry.containsAny.end(), contains))
        return false;
    if (std::any_of(entry.containsNone.begin(), entry.containsNone.end(), contains))
        return false;
    // Compares addresses, not contents: knownTable must return the very object that
    // customerMonthlyCardLayout() refers to. It is asked last, for names that passed the text
    // tests.
    if (entry.skipsMonthlyRecordCards && knownTable(table, dataSuffix) == &customerMonthlyCardLayout())
        return false;
    return true;
}

} // namespace cc::db
