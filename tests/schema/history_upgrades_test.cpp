// The calendar-arrival sequence: the price list of the current database (new
// columns with the inventory module's principal codes, then Double prices),
// the record card of the working date's year and the current week's server log
// of the history database, each from an older shape; a second arrival changes
// nothing and asks the inventory module nothing.
#include "support/ProgramEndForACase.h"
#include "support/SchemaDbSupport.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/UpgradeSequenceRunner.h"

#include "platform/os/PostedTurn.h"
#include "platform/text/Numbers.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace history_upgrades_test {

using namespace cc::schema;
using namespace cc::schema::test;
using Db = cc::engine::Database;
using cc::engine::FieldType;

namespace {

using HistoryUpgrades = cc::engine::test::DbTest;

UpgradeContext context()
{
    UpgradeContext c;
    c.dataSuffix = kSuffix;
    c.workingDate = QDate(2024, 3, 5);
    c.periodCode = QStringLiteral("20240301");
    c.timeOfDay = [] { return QTime(12, 0); };
    return c;
}

// The price list as its own subsystem makes it today.
void createPriceList(Db &db, const QString &name)
{
    cc::engine::TableDef def(name);
    def.addField(QStringLiteral("Code"), FieldType::Text, 12)
        .addField(QStringLiteral("Description"), FieldType::Text, 50)
        .addField(QStringLiteral("Price1"), FieldType::Double)
        .addField(QStringLiteral("Price2"), FieldType::Double)
        .addField(QStringLiteral("Stamp"), FieldType::Text, 20)
        .addField(QStringLiteral("UserID"), FieldType::Text, 20)
        .addField(QStringLiteral("DateFilter"), FieldType::Integer)
        .addField(QStringLiteral("ValidDate"), FieldType::Date)
        .addField(QStringLiteral("ValidTime"), FieldType::Date)
        .addField(QStringLiteral("ThroughDate"), FieldType::Date)
        .addField(QStringLiteral("ThroughTime"), FieldType::Date)
        .addField(QStringLiteral("PrincipalCode"), FieldType::Text, 20)
        .addIndex(QStringLiteral("Ndex"), QStringLiteral("Code"));
    db.appendTableDef(def);
}

QCoro::Task<PrincipalCodeAnswer> inventoryAnswer(std::shared_ptr<QStringList> asked, QString code)
{
    asked->append(code);
    if (code == QLatin1String("A1"))
        co_return PrincipalCodeAnswer{PrincipalCodeAnswer::Kind::Found, QStringLiteral("PR-01")};
    co_return PrincipalCodeAnswer{PrincipalCodeAnswer::Kind::NotFound, {}};
}

// The hooks of an arrival: the inventory module's answers (each code asked
// noted in `asked`), the price list's creator, and the steps of the other
// subsystems, each noted in `ran` as it runs; the program's end begins in the
// step named `endsIn`, when one is named.
UpgradeHooks arrivalHooks(QStringList &ran, const std::shared_ptr<QStringList> &asked, const char *endsIn = nullptr)
{
    UpgradeHooks hooks;
    hooks.principalCode = [asked](QString code) { return inventoryAnswer(asked, code); };
    hooks.priceListCreator = createPriceList;
    for (const char *name : {"ConvertInternalPriceListTable", "ReadClosingStatus", "RepairIndexesHistory"}) {
        const QString n = QLatin1String(name);
        const bool ends = endsIn && n == QLatin1String(endsIn);
        hooks.steps[n] = [&ran, n, ends]() -> QCoro::Task<> {
            ran << n;
            if (ends)
                cc::os::beginProgramEnd();
            co_return;
        };
    }
    return hooks;
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QStringList fieldTexts(const cc::engine::TableDef &def)
{
    QStringList out;
    for (const cc::engine::FieldDef &f : def.fields())
        out << fieldText(f);
    return sorted(out);
}

QStringList indexTexts(const cc::engine::TableDef &def)
{
    QStringList out;
    for (const cc::engine::IndexDef &i : def.indexes())
        out << indexText(i);
    return sorted(out);
}

TEST_F(HistoryUpgrades, OldTablesAreBroughtUpToDateAtTheCalendarArrival)
{
    auto current = create(QStringLiteral("current.db"));
    auto history = create(QStringLiteral("history.db"));

    // The price list of an old version: Single prices, none of the later columns.
    current->execute(QStringLiteral("CREATE TABLE ServerMasterPriceListZDU (Code Text(12), Description Text(50), "
                                    "Price1 Single, Price2 Single, Stamp Text(20))"));
    current->execute(QStringLiteral("INSERT INTO ServerMasterPriceListZDU VALUES (' A1 ', 'Item A', 1.5, 2, 's')"));
    current->execute(QStringLiteral("INSERT INTO ServerMasterPriceListZDU VALUES ('B2', 'Item B', 3, 4, 's')"));
    current->execute(QStringLiteral("INSERT INTO ServerMasterPriceListZDU VALUES ('A1', 'Item A again', 5, 6, 's')"));

    // The record card of the working date's year, before the later columns.
    const QStringList later{QStringLiteral("Periode"), QStringLiteral("Division"), QStringLiteral("ProgramNameBonus"),
                            QStringLiteral("ProgramNameDiscount"), QStringLiteral("ProgramNameDiscountFIX"),
                            QStringLiteral("ProgramNameDiscountAccum"), QStringLiteral("ProgramNameDiscountFIXAccum"),
                            QStringLiteral("DisplayCleanliness")};
    history->appendTableDef(olderShape(salesRecordCardLayout(), QStringLiteral("RecordCard2024ZDU"), later));
    history->execute(QStringLiteral("INSERT INTO RecordCard2024ZDU (Code, CallsType) VALUES ('I1', 0)"));
    history->execute(QStringLiteral("INSERT INTO RecordCard2024ZDU (Code, CallsType) VALUES ('I2', 1)"));
    // The one-minute reports of that year as an earlier version made them: without the server's own index.
    history->appendTableDef(olderShape(oneMinuteReportLayout(), QStringLiteral("OneMinuteReport2024ZDU"), {},
                                       {QStringLiteral("ReportPeriodTheme")}));

    // The current week's server log, whose FixQty is stored in capitals, and the
    // log of another week, which is not touched.
    history->execute(QStringLiteral("CREATE TABLE CallsCycleServerLog20240301ZDU (NoUrut Single, Code Text(12), "
                                    "FIXQTY Double, DateTRN Date, NumberTRN Text(20), CallsBy Text(12))"));
    history->execute(
        QStringLiteral("INSERT INTO CallsCycleServerLog20240301ZDU VALUES (1, 'X', 2, 45000, 'T1', 'S1')"));
    history->execute(QStringLiteral("CREATE TABLE CallsCycleServerLog20240302ZDU (NoUrut Single, Code Text(12))"));
    const QString otherWeek = definitionText(history->tableDef(QStringLiteral("CallsCycleServerLog20240302ZDU")));

    auto asked = std::make_shared<QStringList>();
    QStringList ran;
    const UpgradeHooks hooks = arrivalHooks(ran, asked);

    const UpgradeReport report = QCoro::waitFor(runHistoryUpgrades(history, current, context(), hooks));
    for (const TableResult &failed : report.failures())
        ADD_FAILURE() << failed.step.toStdString() << " " << failed.detail.toStdString();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("ConvertInternalPriceListTable"), QStringLiteral("ReadClosingStatus"),
                                QStringLiteral("RepairIndexesHistory")}));

    // Price list: each item asked once, by its trimmed code; Double prices; the
    // rows kept with their start values; no rebuild table left.
    EXPECT_EQ(*asked, (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    const cc::engine::TableDef prices = current->tableDef(QStringLiteral("ServerMasterPriceListZDU"));
    EXPECT_EQ(prices.field(QStringLiteral("Price1"))->type, FieldType::Double);
    EXPECT_EQ(current->tableNames(), QStringList{QStringLiteral("ServerMasterPriceListZDU")});
    EXPECT_EQ(valuesOf(*current, "ServerMasterPriceList", "Price1"), (QStringList{"1.5", "3", "5"}));
    EXPECT_EQ(valuesOf(*current, "ServerMasterPriceList", "PrincipalCode"), (QStringList{"PR-01", "N/A", "PR-01"}));
    EXPECT_EQ(valuesOf(*current, "ServerMasterPriceList", "UserID"), (QStringList{" ", " ", " "}));
    EXPECT_EQ(valuesOf(*current, "ServerMasterPriceList", "DateFilter"), (QStringList{"0", "0", "0"}));
    const QString workingDay = QString::number(cc::text::dayNumber(QDate(2024, 3, 5)), 'g', 15);
    EXPECT_EQ(valuesOf(*current, "ServerMasterPriceList", "ValidDate"), (QStringList{workingDay, workingDay, workingDay}));
    EXPECT_EQ(valuesOf(*current, "ServerMasterPriceList", "ThroughTime"), (QStringList{"0.5", "0.5", "0.5"}));

    // Record card: every later column, the three indexes of the arrival and
    // the server's own (on Periode, which an upgrade before them adds); the
    // one-minute reports: their own index.
    const cc::engine::TableDef card = history->tableDef(QStringLiteral("RecordCard2024ZDU"));
    EXPECT_EQ(fieldTexts(card), fieldTexts(tableDefOf(salesRecordCardLayout(), card.name())));
    cc::engine::TableDef withArrivalIndexes = tableDefOf(salesRecordCardLayout(), card.name());
    withArrivalIndexes.addIndex(QStringLiteral("Ndex19"), QStringLiteral("CallsType"))
        .addIndex(QStringLiteral("Ndex20"), QStringLiteral("PriceType"))
        .addIndex(QStringLiteral("Ndex21"), QStringLiteral("StockLocation"));
    EXPECT_EQ(indexTexts(card), indexTexts(withArrivalIndexes));
    EXPECT_EQ(indexTexts(history->tableDef(QStringLiteral("OneMinuteReport2024ZDU"))),
              indexTexts(tableDefOf(oneMinuteReportLayout(), QStringLiteral("OneMinuteReport2024ZDU"))));
    EXPECT_EQ(valuesOf(*history, "RecordCard2024", "Periode"), (QStringList{"<null>", "<null>"}));
    EXPECT_EQ(valuesOf(*history, "RecordCard2024", "ProgramNameDiscountAccum"), (QStringList{" ", " "}));
    EXPECT_EQ(valuesOf(*history, "RecordCard2024", "DisplayCleanliness"), (QStringList{"0", "0"}));

    // Server log: its marker in capitals counts, so FixQty and ProtectProgram
    // stay as they were; the other upgrades add their columns with zeros; the
    // server's own index of a salesman's days.
    const cc::engine::TableDef log = history->tableDef(QStringLiteral("CallsCycleServerLog20240301ZDU"));
    EXPECT_TRUE(log.hasIndex(QStringLiteral("Ndex6")));
    EXPECT_TRUE(log.hasIndex(QStringLiteral("CallsByDateTRNNumberTRN")));
    EXPECT_FALSE(log.hasField(QStringLiteral("ProtectProgram")));
    EXPECT_EQ(log.fields().size(), 6 + 1 + 14 + 4 + 1 + 1);
    for (const char *column : {"Disc1", "Disc14", "DiscBeforeTaxMethod", "BonusPrice", "RekapStatus"})
        EXPECT_EQ(valuesOf(*history, "CallsCycleServerLog20240301", column), QStringList{"0"}) << column;
    EXPECT_EQ(valuesOf(*history, "CallsCycleServerLog20240301", "StockLocation"), QStringList{" "});
    EXPECT_EQ(valuesOf(*history, "CallsCycleServerLog20240301", "Division"), QStringList{"<null>"});
    EXPECT_EQ(definitionText(history->tableDef(QStringLiteral("CallsCycleServerLog20240302ZDU"))), otherWeek);

    // A second arrival changes nothing and asks nothing.
    const QString currentBefore = snapshot(*current);
    const QString historyBefore = snapshot(*history);
    const UpgradeReport again = QCoro::waitFor(runHistoryUpgrades(history, current, context(), hooks));
    EXPECT_TRUE(again.failures().empty());
    EXPECT_EQ(snapshot(*current), currentBefore);
    EXPECT_EQ(snapshot(*history), historyBefore);
    EXPECT_EQ(asked->size(), 2);
}

TEST_F(HistoryUpgrades, WithoutItsTablesOrFilesTheArrivalChangesNothing)
{
    auto current = create(QStringLiteral("current.db"));
    const UpgradeReport report = QCoro::waitFor(runHistoryUpgrades(nullptr, current, context(), {}));
    EXPECT_TRUE(report.failures().empty());
    EXPECT_TRUE(current->tableNames().isEmpty());

    // A price list with Single prices but no creator to rebuild it with: it is
    // left as it was and the report says so.
    current->execute(QStringLiteral("CREATE TABLE ServerMasterPriceListZDU (Code Text(12), Description Text(50), "
                                    "Price1 Single, UserID Text(20))"));
    const UpgradeReport skipped = QCoro::waitFor(runHistoryUpgrades(nullptr, current, context(), {}));
    ASSERT_EQ(skipped.failures().size(), 1u);
    EXPECT_EQ(skipped.failures().front().step, QLatin1String("ConvertPriceListTable"));
    EXPECT_EQ(skipped.failures().front().outcome, TableOutcome::Skipped);
    EXPECT_EQ(current->tableDef(QStringLiteral("ServerMasterPriceListZDU")).field(QStringLiteral("Price1"))->type,
              FieldType::Single);
}

// The program's end begins before the sequence or while a step waits: no
// step begins after it (the first one neither), and the files are left as
// they were for the next arrival.
TEST_F(HistoryUpgrades, NoStepBeginsOnceTheProgramsEndHasBegun)
{
    const struct {
        const char *what;
        const char *endsIn; // the hook during which the end begins; nullptr: before the sequence
        QStringList ran;
        QStringList asked;
    } cases[] = {
        {"the end begun before the sequence", nullptr, {}, {}},
        {"the end begun in the internal price list's conversion",
         "ConvertInternalPriceListTable",
         {QStringLiteral("ConvertInternalPriceListTable")},
         {QStringLiteral("A1")}},
    };
    int files = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const cc::test::ProgramEndForACase ends;
        ++files;
        auto current = create(QStringLiteral("current%1.db").arg(files));
        auto history = create(QStringLiteral("history%1.db").arg(files));
        current->execute(QStringLiteral("CREATE TABLE ServerMasterPriceListZDU (Code Text(12), Description Text(50), "
                                        "Price1 Double)"));
        current->execute(QStringLiteral("INSERT INTO ServerMasterPriceListZDU VALUES ('A1', 'Item A', 1.5)"));
        history->appendTableDef(
            olderShape(salesRecordCardLayout(), QStringLiteral("RecordCard2024ZDU"), {QStringLiteral("Periode")}));

        auto asked = std::make_shared<QStringList>();
        QStringList ran;
        const UpgradeHooks hooks = arrivalHooks(ran, asked, c.endsIn);
        if (!c.endsIn)
            cc::os::beginProgramEnd();
        const QString historyBefore = snapshot(*history);
        const UpgradeReport report = QCoro::waitFor(runHistoryUpgrades(history, current, context(), hooks));
        EXPECT_TRUE(report.failures().empty());
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(*asked, c.asked);
        EXPECT_EQ(current->tableDef(QStringLiteral("ServerMasterPriceListZDU")).hasField(QStringLiteral("UserID")),
                  !c.asked.isEmpty());
        EXPECT_EQ(snapshot(*history), historyBefore);
        EXPECT_FALSE(history->tableDef(QStringLiteral("RecordCard2024ZDU")).hasField(QStringLiteral("Periode")));
        current->close();
        history->close();
    }
}

} // namespace

} // namespace history_upgrades_test
