// Index repair of the current database, MainZOTA and a history database.
#include "MaintenanceTestSupport.h"

#include "db/IndexRepair.h"
#include "db/OtherYearIndexes.h"
#include "db/Rebuild.h"
#include "db/TableCopy.h"

#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace cc::db::test {
namespace index_repair_test {

namespace {

using cc::engine::Database;

// One "name:column" pair for each index, joined by spaces; an empty list gives an empty string. A
// RepairIndex names a single column, so no "+" can appear here, unlike in indexesOf.
QString describe(const QList<RepairIndex> &indexes)
{
    QStringList parts;
    for (const RepairIndex &index : indexes)
        parts << index.name + QLatin1Char(':') + index.column;
    return parts.join(QLatin1Char(' '));
}

// "Ndex:Code Ndex1:DescKey" for the indexes a table has, in their order (the
// columns of an index on several joined by "+").
QString indexesOf(Database &db, const QString &table)
{
    QStringList parts;
    // Kept in a named local so that the definition outlives the loop over its indexes. A table
    // without an index ends as an empty string, which the tests compare with QString() or "".
    const cc::engine::TableDef def = db.tableDef(table);
    for (const cc::engine::IndexDef &index : def.indexes())
        parts << index.name + QLatin1Char(':') + index.fields().join(QLatin1Char('+'));
    return parts.join(QLatin1Char(' '));
}

// The columns of a declared layout, as text columns.
QStringList columnsOf(const cc::schema::TableLayout &layout)
{
    // Only the names are taken. The declared types and sizes are lost, since addTable makes every
    // column Text(20), so tables built this way suit tests of indexes, not of column types.
    QStringList columns;
    for (const cc::schema::ColumnLayout &column : layout.columns)
        columns << QLatin1String(column.name);
    return columns;
}

// The server's own indexes of a yearly record card, in the order they are created. They are
// compared as one string, so a change of order fails as surely as a missing index. Both contain
// Periode, which lets a card without that column show the case where neither can be made.
const QString kOwnCardIndexes =
    QStringLiteral("PeriodeCallsTypeCallsBy:Periode+CallsType+CallsBy DescCodeCallsTypePeriode:DescCode+CallsType+Periode");
// The seven own indexes of the one-minute reports. UserIDReportPeriodTheme has three columns, the
// others two.
const QString kOwnReportIndexes =
    QStringLiteral("ReportPeriodTheme:ReportPeriod+Theme UserIDReportPeriodTheme:UserID+ReportPeriod+Theme "
                   "UserIDTheme:UserID+Theme CustomerCodeTheme:CustomerCode+Theme ReportCodeTheme:ReportCode+Theme "
                   "ReportDateTheme:ReportDate+Theme ReportWeekTheme:ReportWeek+Theme");

// The sets the repair makes, entry by entry, as the system defines them.
TEST(IndexRepairCatalogue, EntriesAddTheSystemsIndexSets)
{
    struct Expected {
        RepairCatalogue catalogue;
        const char *marker;
        const char *indexes;
    };
    // The rows stand in the order Current, Main, History, and within each in the order of the
    // catalogue itself, because the comparison goes by position. Counted from 0 within a
    // catalogue, that position is also the firstEntry of the next test: the NumberTRN row is entry
    // 1 of Current and entry 1 of History.
    const QList<Expected> expected{
        {RepairCatalogue::Current, "Ndex", "Ndex:KeyCode"},
        {RepairCatalogue::Current, "Ndex", "Ndex:NumberTRN Ndex1:SPNumber Ndex3:ItemCode Ndex4:OutletCode Ndex5:NoUrut"},
        {RepairCatalogue::Current, "Ndex", "Ndex:CustCode Ndex1:DescKey Ndex2:DescCode"},
        {RepairCatalogue::Current, "Ndex",
         "Ndex:Code Ndex1:HandleBySalesman Ndex2:UnderArea Ndex3:UnderDepo Ndex4:UnderStockPoint Ndex5:UnderRoute"},
        {RepairCatalogue::Current, "Ndex",
         "Ndex:Code Ndex1:HandleBySalesman Ndex2:HandleByCollector Ndex3:HandleByDeliveryMan "
         "Ndex4:UnderSubRouteCode Ndex5:ActivateAssignCapability Ndex6:OutletType"},
        {RepairCatalogue::Current, "Ndex", "Ndex:Code"},
        {RepairCatalogue::Current, "Ndex", "Ndex:Code"},
        {RepairCatalogue::Current, "Ndex",
         "Ndex:WorkStationName Ndex1:SubrouteCodeInUsed Ndex2:SalesmanCodeInUsed Ndex3:AccessedFromModule"},
        {RepairCatalogue::Current, "Ndex", "Ndex:NoUrut"},
        {RepairCatalogue::Current, "InternationalWeek", "InternationalWeek:InternationalWeek"},
        {RepairCatalogue::Main, "InternationalWeek", "InternationalWeek:InternationalWeek"},
        {RepairCatalogue::Main, "Ndex", "Ndex:ComputerTCPIP"},
        {RepairCatalogue::History, "Ndex", "Ndex:ItemCode Ndex1:PrincipalCode Ndex2:GroupProduct"},
        {RepairCatalogue::History, "Ndex", "Ndex:NumberTRN Ndex1:SPNumber Ndex3:ItemCode Ndex4:OutletCode Ndex5:NoUrut"},
        {RepairCatalogue::History, "Ndex",
         "Ndex:ReferenceDate Ndex1:ReferenceNumber Ndex2:NoUrut Ndex3:DescKey Ndex4:DescCode"},
        {RepairCatalogue::History, "Ndex",
         "Ndex:Code Ndex1:DateTRN Ndex2:ConfirmNumberTRN Ndex3:RefDate Ndex4:RefNumber Ndex5:NoUrut "
         "Ndex6:DescKey Ndex7:DescCode"},
        {RepairCatalogue::History, "Ndex", "Ndex:CustCode Ndex1:DescKey Ndex2:DescCode"},
        {RepairCatalogue::History, "Ndex", "Ndex:KeyCode Ndex1:DescKey Ndex2:DescCode"},
    };
    // Both sides are flattened to lines such as "Ndex | Ndex:KeyCode" and compared once, so a
    // missing, extra or moved entry shows up as well as a changed one.
    QList<QString> actual;
    QList<QString> wanted;
    for (RepairCatalogue catalogue : {RepairCatalogue::Current, RepairCatalogue::Main, RepairCatalogue::History}) {
        for (const RepairEntry &entry : repairCatalogue(catalogue))
            actual << entry.marker + QStringLiteral(" | ") + describe(entry.indexes);
    }
    for (const Expected &e : expected)
        wanted << QLatin1String(e.marker) + QStringLiteral(" | ") + QLatin1String(e.indexes);
    EXPECT_EQ(actual, wanted);
}

// Checks which entry is the first to reach a table name. Several entries share the marker Ndex, so
// the position of an entry tells them apart better than its marker.
TEST(IndexRepairCatalogue, NameTestsReachTheirTables)
{
    struct Case {
        RepairCatalogue catalogue;
        const char *table;
        // Counted from 0 within its own catalogue, so an entry inserted or removed there shifts
        // the numbers of those behind it.
        int firstEntry; // -1: no entry
    };
    // Names that are close to each other are paired on purpose: RecordCard2031ZCC with four digits
    // belongs to entry 3, RecordCard203103ZCC with six to entry 4, and the SPVCalls card to entry
    // 2 although its name ends in that of the yearly card.
    const QList<Case> cases{
        {RepairCatalogue::Current, "tmpPendingOrderZCC", 1},
        {RepairCatalogue::Current, "ServerMasterInternalPriceListZCC", -1},
        {RepairCatalogue::Current, "ServerMasterManPowerLevel2S01ZCC", 5},
        {RepairCatalogue::Current, "ServerMasterManPowerZCC", 6},
        {RepairCatalogue::Current, "ServerMasterPriceTypeZCC", 6},
        {RepairCatalogue::Current, "ServerMasterCustomerGroupZCC", 4},
        {RepairCatalogue::Current, "tmpYear2031", 9},
        {RepairCatalogue::Current, "serverMasterCustomerZCC", -1}, // letter case counts
        {RepairCatalogue::Main, "ComputerRegistration", 1},
        {RepairCatalogue::History, "SPVCallsRecordCard2031ZCC", 2},
        {RepairCatalogue::History, "RecordCard2031ZCC", 3},
        {RepairCatalogue::History, "RecordCard203103ZCC", 4},
        {RepairCatalogue::History, "RecordCard200203ZCC", 4},
        {RepairCatalogue::History, "CallsCycleServerLog20310304ZCC", 1},
        {RepairCatalogue::History, "TotalCallsZCC", -1},
    };
    for (const Case &c : cases) {
        int first = -1;
        const QList<RepairEntry> &entries = repairCatalogue(c.catalogue);
        // The condition first < 0 ends the walk at the first match. For RecordCard2031ZCC entries
        // 0 to 2 do not reach the table, entry 3 does, and entry 4 is not asked. With no match
        // first stays -1.
        for (int i = 0; i < entries.size() && first < 0; ++i) {
            if (entryReaches(entries[i], QLatin1String(c.table), QStringLiteral("ZCC")))
                first = i;
        }
        EXPECT_EQ(first, c.firstEntry) << c.table;
    }
}

// The yearly record-card table of a file whose suffix begins with the digits
// of a month is still the yearly table.
TEST(IndexRepairCatalogue, AYearlyRecordCardIsNotTakenForAMonthlyOne)
{
    // Entry 3 of History is the yearly card, the one that starts with Ndex:Code and Ndex1:DateTRN.
    // The number must follow if an entry is put before it.
    const RepairEntry &yearly = repairCatalogue(RepairCatalogue::History)[3];
    // Without the suffix "01A" the name is RecordCard2002, a year alone. Digits read before the
    // suffix is taken off would give 200201, which looks like a month.
    EXPECT_TRUE(entryReaches(yearly, QStringLiteral("RecordCard200201A"), QStringLiteral("01A")));
    // Here the same suffix leaves RecordCard200203, a year and a month, so the yearly entry must
    // not reach it.
    EXPECT_FALSE(entryReaches(yearly, QStringLiteral("RecordCard20020301A"), QStringLiteral("01A")));
}

// googletest builds a new fixture object for each test, so a test makes the files it needs itself
// and takes over no open database from another.
class IndexRepair : public DbFilesTest {
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the base has to be called by hand, and before
        // anything this class adds.
        DbFilesTest::SetUp();
        MakeDataFolder();
    }

    // A table with Text columns and no index.
    static void addTable(Database &db, const QString &table, const QStringList &columns)
    {
        // Columns A and B in table T give "CREATE TABLE [T] (A Text(20), B Text(20))". The table
        // name is in brackets because a test uses one that begins with "~"; column names are not,
        // so they must be plain words.
        QStringList declared;
        for (const QString &column : columns)
            declared << column + QStringLiteral(" Text(20)");
        db.execute(QStringLiteral("CREATE TABLE [%1] (%2)").arg(table, declared.join(QStringLiteral(", "))));
    }

    // The password has to be the one the file was created with. Callers close the database before
    // a repair runs or the file's bytes are read, since both go to the file by its path.
    static std::shared_ptr<Database> openFile(const QString &path, const QString &password)
    {
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false,
                                                                           openConnectText(password));
    }
};

TEST_F(IndexRepair, ACopiedTableGetsItsIndexesAndSystemTablesAreLeftAlone)
{
    // The pending-order table as the schema makes it, copied into the current
    // database by query: the copy has no index.
    const QString made = QDir(folder.path()).filePath(QStringLiteral("made.ZCC"));
    const QString current = databasePath(DbFile::Current);
    createWith(made, mainPassword());
    createWith(current, mainPassword());
    // Has to come out as "PendingOrderZCC", the name under which the expected list below looks the
    // table up.
    const QString pendingOrder = cc::schema::tableName(cc::schema::pendingOrderLayout(), QStringLiteral("ZCC"));
    {
        auto source = openFile(made, mainPassword());
        cc::engine::TableDef def(pendingOrder);
        for (const cc::schema::ColumnLayout &column : cc::schema::pendingOrderLayout().columns)
            def.addField(QLatin1String(column.name), column.type, column.size);
        // The source table does get the indexes of the layout, so their absence in the copy comes
        // from copyTable and not from a source that had none.
        for (const cc::schema::IndexLayout &index : cc::schema::pendingOrderLayout().indexes)
            def.addIndex(QLatin1String(index.name), QLatin1String(index.column), index.primary, index.unique);
        source->appendTableDef(def);
        copyTable(*source, pendingOrder, current);
        source->close();
    }
    {
        auto db = openFile(current, mainPassword());
        // An ASSERT, not an EXPECT: if the copy already had indexes, the checks after the repair
        // would prove nothing.
        ASSERT_EQ(indexesOf(*db, pendingOrder), QString());
        // Each of these has the columns NumberTRN and InternationalWeek, so a column is there to
        // be indexed and only the start of the name keeps the repair away. "msys" in small letters
        // shows that this prefix is matched in either case, although the catalogue's own name
        // tests are not.
        for (const char *name : {"MSysPendingOrderZCC", "msysYear2031", "~tmpPendingOrderZCC"})
            addTable(*db, QLatin1String(name), {QStringLiteral("NumberTRN"), QStringLiteral("InternationalWeek")});
        // Has a Code column, but no entry reaches the name, so it must stay without an index.
        addTable(*db, QStringLiteral("ServerMasterInternalPriceListZCC"), {QStringLiteral("Code")});
        addTable(*db, QStringLiteral("ServerMasterManPowerLevel2S01ZCC"), {QStringLiteral("Code")});
        // Week is there to show that only the column named by the entry is indexed.
        addTable(*db, QStringLiteral("Year2031"), {QStringLiteral("Week"), QStringLiteral("InternationalWeek")});
        // Reached by the customer entry but without its second column: it keeps
        // Ndex, and the tables after it are still repaired.
        addTable(*db, QStringLiteral("ServerMasterCustomerGroupZCC"), {QStringLiteral("Code")});
        // Comes after the customer table that lacks columns, so its Ndex shows that the repair
        // went on. Code stays without an index, as the entry asks for NoUrut alone.
        addTable(*db, QStringLiteral("SubRouteSequenceS01ZCC"), {QStringLiteral("NoUrut"), QStringLiteral("Code")});
        // The marker alone, on any column, means complete.
        addTable(*db, QStringLiteral("OutletPositionSubRouteS01ZCC"), {QStringLiteral("KeyCode"), QStringLiteral("Other")});
        // The entry would put Ndex on KeyCode, and that column exists. Ndex still being on Other
        // after the repair shows that the name of the index alone is looked at.
        db->createIndex(QStringLiteral("OutletPositionSubRouteS01ZCC"), {QStringLiteral("Ndex"), QStringLiteral("Other")});
        db->close();
    }

    // The repair takes the path without its extension, and a flag that goes with the password:
    // kMainFamilyFlag for files made with mainPassword, kLocalFamilyFlag for those made with
    // localPassword. A wrong pair leaves the file unopened and unrepaired.
    RepairIndexesCurrent(databasePathWithoutExtension(DbFile::Current), kMainFamilyFlag);

    auto db = openFile(current, mainPassword());
    // Looked up by name, so the order of rows is free, but within a row the order of indexes
    // counts. The customer table ends with "Ndex:Code" because of the entry's seven columns it has
    // only that one.
    const QList<std::pair<const char *, const char *>> expected{
        {"PendingOrderZCC", "Ndex:NumberTRN Ndex1:SPNumber Ndex3:ItemCode Ndex4:OutletCode Ndex5:NoUrut"},
        {"MSysPendingOrderZCC", ""},
        {"msysYear2031", ""},
        {"~tmpPendingOrderZCC", ""},
        {"ServerMasterInternalPriceListZCC", ""},
        {"ServerMasterManPowerLevel2S01ZCC", "Ndex:Code"},
        {"Year2031", "InternationalWeek:InternationalWeek"},
        {"ServerMasterCustomerGroupZCC", "Ndex:Code"},
        {"SubRouteSequenceS01ZCC", "Ndex:NoUrut"},
        {"OutletPositionSubRouteS01ZCC", "Ndex:Other"},
    };
    for (const auto &[table, indexes] : expected)
        EXPECT_EQ(indexesOf(*db, QLatin1String(table)), QLatin1String(indexes)) << table;
    // Rows and columns are untouched; the indexes are plain ones.
    EXPECT_EQ(db->tableDef(pendingOrder).fields().size(), int(cc::schema::pendingOrderLayout().columns.size()));
    EXPECT_FALSE(db->tableDef(pendingOrder).index(QStringLiteral("Ndex"))->primary);
}

TEST_F(IndexRepair, HistoryAndSetUpDatabasesFollowTheirCatalogues)
{
    const QString history = databasePath(DbFile::History, QStringLiteral("2030"));
    createWith(history, localPassword());
    {
        auto db = openFile(history, localPassword());
        // Its name contains RecordCard2030ZCC, yet it must get the five indexes of its own entry
        // and none of the yearly card's.
        addTable(*db, QStringLiteral("SPVCallsRecordCard2030ZCC"),
                 {QStringLiteral("ReferenceDate"), QStringLiteral("ReferenceNumber"), QStringLiteral("NoUrut"),
                  QStringLiteral("DescKey"), QStringLiteral("DescCode")});
        addTable(*db, QStringLiteral("RecordCard203004ZCC"),
                 {QStringLiteral("CustCode"), QStringLiteral("DescKey"), QStringLiteral("DescCode")});
        // Built from the full layout so that all eight columns of the catalogue entry and those of
        // the own indexes exist.
        addTable(*db, QStringLiteral("RecordCard2030ZCC"), columnsOf(cc::schema::salesRecordCardLayout()));
        // No catalogue entry reaches the one-minute reports: they get their own index alone.
        addTable(*db, QStringLiteral("OneMinuteReport2030ZCC"), columnsOf(cc::schema::oneMinuteReportLayout()));
        db->close();
    }
    RepairIndexesHistory(databasePathWithoutExtension(DbFile::History, QStringLiteral("2030")), kLocalFamilyFlag);
    {
        auto db = openFile(history, localPassword());
        EXPECT_EQ(indexesOf(*db, QStringLiteral("SPVCallsRecordCard2030ZCC")),
                  QStringLiteral("Ndex:ReferenceDate Ndex1:ReferenceNumber Ndex2:NoUrut Ndex3:DescKey Ndex4:DescCode"));
        EXPECT_EQ(indexesOf(*db, QStringLiteral("RecordCard203004ZCC")),
                  QStringLiteral("Ndex:CustCode Ndex1:DescKey Ndex2:DescCode"));
        // The catalogue's indexes come first and the own ones after them, hence the space after
        // the last catalogue index before the constant is added.
        EXPECT_EQ(indexesOf(*db, QStringLiteral("RecordCard2030ZCC")),
                  QStringLiteral("Ndex:Code Ndex1:DateTRN Ndex2:ConfirmNumberTRN Ndex3:RefDate Ndex4:RefNumber "
                                 "Ndex5:NoUrut Ndex6:DescKey Ndex7:DescCode ")
                      + kOwnCardIndexes);
        EXPECT_EQ(indexesOf(*db, QStringLiteral("OneMinuteReport2030ZCC")),
                  kOwnReportIndexes);
        db->close();
    }

    const QString main = databasePath(DbFile::Main);
    createWith(main, mainPassword());
    {
        auto db = openFile(main, mainPassword());
        addTable(*db, QStringLiteral("ComputerRegistration"), {QStringLiteral("ComputerTCPIP"), QStringLiteral("ComputerPassword")});
        // In the current database this name would get Ndex on NumberTRN. It stays bare here
        // because the main database is repaired from its own catalogue, which has no such entry.
        addTable(*db, QStringLiteral("PendingOrderZCC"), {QStringLiteral("NumberTRN")});
        db->close();
    }
    RepairIndexesMain(databasePathWithoutExtension(DbFile::Main), kMainFamilyFlag);
    auto db = openFile(main, mainPassword());
    EXPECT_EQ(indexesOf(*db, QStringLiteral("ComputerRegistration")), QStringLiteral("Ndex:ComputerTCPIP"));
    EXPECT_EQ(indexesOf(*db, QStringLiteral("PendingOrderZCC")), QString());
}

// A record card the catalogue finds complete (its marker Ndex) still gets the
// server's own indexes it lacks; one on a column the table lacks yet (an
// older shape, before the upgrade that adds Periode) is left for the next
// repair, and a second repair changes nothing. The customer's index of two
// columns an earlier version made is dropped once its replacement is there,
// and kept where the replacement cannot be made yet.
TEST_F(IndexRepair, OwnIndexesComeToTablesTheCatalogueFindsComplete)
{
    const QString history = databasePath(DbFile::History, QStringLiteral("2030"));
    createWith(history, localPassword());
    // Both own card indexes use Periode, so without it neither can be made.
    QStringList withoutPeriode = columnsOf(cc::schema::salesRecordCardLayout());
    withoutPeriode.removeAll(QStringLiteral("Periode"));
    {
        auto db = openFile(history, localPassword());
        // Both cards lie in the 2030 file: the repair goes by the names of the tables, whose year
        // need not be that of the file.
        for (const QString &table : {QStringLiteral("RecordCard2030ZCC"), QStringLiteral("RecordCard2029ZCC")}) {
            addTable(*db, table, table.contains(u"2029") ? withoutPeriode : columnsOf(cc::schema::salesRecordCardLayout()));
            db->createIndex(table, {QStringLiteral("Ndex"), QStringLiteral("Code")});
            // An index that neither the catalogue nor the own set knows; it has to survive the
            // repair.
            db->createIndex(table, {QStringLiteral("Ndex19"), QStringLiteral("CallsType")});
            // The earlier index on DescCode and CallsType. Its replacement
            // DescCodeCallsTypePeriode starts with the same two columns in the same order, so
            // dropping the old one loses no lookup.
            cc::engine::IndexDef earlier{QStringLiteral("DescCodeCallsType"), QStringLiteral("DescCode")};
            earlier.thenBy << QStringLiteral("CallsType");
            db->createIndex(table, earlier);
        }
        // A monthly card shares the base name but is another table.
        addTable(*db, QStringLiteral("RecordCard203004ZCC"),
                 {QStringLiteral("CustCode"), QStringLiteral("DescKey"), QStringLiteral("DescCode"),
                  QStringLiteral("CallsType"), QStringLiteral("Periode"), QStringLiteral("CallsBy")});
        // The monthly card has the marker and every column the own indexes need, so only its name
        // can keep them from it.
        db->createIndex(QStringLiteral("RecordCard203004ZCC"), {QStringLiteral("Ndex"), QStringLiteral("CustCode")});
        db->close();
    }
    const QString path = databasePathWithoutExtension(DbFile::History, QStringLiteral("2030"));
    RepairIndexesHistory(path, kLocalFamilyFlag);
    {
        auto db = openFile(history, localPassword());
        // DescCodeCallsType is gone, since its replacement was made in the same repair.
        EXPECT_EQ(indexesOf(*db, QStringLiteral("RecordCard2030ZCC")),
                  QStringLiteral("Ndex:Code Ndex19:CallsType ") + kOwnCardIndexes);
        // Without Periode no replacement exists, so the earlier index stays and the table is as it
        // was.
        EXPECT_EQ(indexesOf(*db, QStringLiteral("RecordCard2029ZCC")),
                  QStringLiteral("Ndex:Code Ndex19:CallsType DescCodeCallsType:DescCode+CallsType"));
        EXPECT_EQ(indexesOf(*db, QStringLiteral("RecordCard203004ZCC")), QStringLiteral("Ndex:CustCode"));
        db->close();
    }
    // Comparing bytes is stricter than comparing index lists. The second repair must write nothing
    // at all, even though the 2029 card still lacks two indexes it cannot be given.
    const QByteArray before = fileBytes(history);
    RepairIndexesHistory(path, kLocalFamilyFlag);
    EXPECT_EQ(fileBytes(history), before);
}

// The history files of other years than the working one, written before the
// server had its own indexes, get those alone, once; the working year's file,
// a file whose name is not a year's and a file that does not open are left as
// they are.
TEST_F(IndexRepair, OtherYearsFilesGetTheOwnIndexesAlone)
{
    const QString earlier = databasePath(DbFile::History, QStringLiteral("2029"));
    const QString working = databasePath(DbFile::History, QStringLiteral("2030"));
    const QString later = databasePath(DbFile::History, QStringLiteral("2031"));
    // Three digits where a year has four. The file stands in the same folder with the same
    // extension, so its name alone sets it apart.
    const QString notAYear = QFileInfo(working).dir().filePath(QStringLiteral("SvTrnCC203.") + dataSuffix());
    for (const QString &file : {earlier, working})
        createWith(file, localPassword());
    {
        auto db = openFile(earlier, localPassword());
        addTable(*db, QStringLiteral("RecordCard2029ZCC"), columnsOf(cc::schema::salesRecordCardLayout()));
        // The card has the marker but not the other catalogue indexes. They must still be missing
        // afterwards, as this pass adds own indexes only.
        db->createIndex(QStringLiteral("RecordCard2029ZCC"), {QStringLiteral("Ndex"), QStringLiteral("Code")});
        addTable(*db, QStringLiteral("OneMinuteReport2029ZCC"), columnsOf(cc::schema::oneMinuteReportLayout()));
        addTable(*db, QStringLiteral("SPVCallsRecordCard2029ZCC"),
                 {QStringLiteral("ReferenceDate"), QStringLiteral("ReferenceNumber")});
        db->close();
    }
    {
        // The working year's card lacks every index, so unchanged bytes mean that the file was
        // passed over and not that there was nothing to do.
        auto db = openFile(working, localPassword());
        addTable(*db, QStringLiteral("RecordCard2030ZCC"), columnsOf(cc::schema::salesRecordCardLayout()));
        db->close();
    }
    // Made with the other password, so it has the name of a year but cannot be opened as a history
    // file.
    makeFile(later, mainPassword(), {QStringLiteral("RecordCard2031ZCC")});
    // Made with the right password: it could be opened, so only its name keeps it out.
    makeFile(notAYear, localPassword(), {QStringLiteral("RecordCard2030ZCC")});
    const QByteArray workingBefore = fileBytes(working);
    const QByteArray laterBefore = fileBytes(later);
    const QByteArray notAYearBefore = fileBytes(notAYear);

    // The list goes by file name, in rising order. It includes the working year and the file that
    // will not open, and leaves out 203.
    EXPECT_EQ(historyYearsOnDisk(), (QStringList{QStringLiteral("2029"), QStringLiteral("2030"), QStringLiteral("2031")}));
    // The argument is the year to skip, not the one to work on.
    giveOwnIndexesToOtherYears(QStringLiteral("2030"));
    {
        auto db = openFile(earlier, localPassword());
        EXPECT_EQ(indexesOf(*db, QStringLiteral("RecordCard2029ZCC")), QStringLiteral("Ndex:Code ") + kOwnCardIndexes);
        EXPECT_EQ(indexesOf(*db, QStringLiteral("OneMinuteReport2029ZCC")),
                  kOwnReportIndexes);
        // A catalogue entry reaches this table and its columns are there, but no own index belongs
        // to it, so it stays bare.
        EXPECT_EQ(indexesOf(*db, QStringLiteral("SPVCallsRecordCard2029ZCC")), QString());
        db->close();
    }
    EXPECT_EQ(fileBytes(working), workingBefore);
    EXPECT_EQ(fileBytes(later), laterBefore);  // another password: not opened
    EXPECT_EQ(fileBytes(notAYear), notAYearBefore);

    const QByteArray earlierAfter = fileBytes(earlier);
    giveOwnIndexesToOtherYears(QStringLiteral("2030"));
    EXPECT_EQ(fileBytes(earlier), earlierAfter);
    EXPECT_EQ(boxes->messages().size(), 0);
}

TEST_F(IndexRepair, WithinATimeLimitAStoppedBuildLeavesTheFileToARepairWithoutOne)
{
    // Two earlier years: 2028 has every own index, 2029 an empty report
    // table and a record card with rows enough for a build to be stopped.
    const QString complete = databasePath(DbFile::History, QStringLiteral("2028"));
    const QString lacking = databasePath(DbFile::History, QStringLiteral("2029"));
    for (const QString &file : {complete, lacking})
        createWith(file, localPassword());
    {
        auto db = openFile(complete, localPassword());
        addTable(*db, QStringLiteral("RecordCard2028ZCC"), columnsOf(cc::schema::salesRecordCardLayout()));
        db->close();
    }
    // Run now, while the 2029 file has no table yet, so that only the 2028 card gets its indexes.
    // Moved below the next block, it would index 2029 too and leave no build to stop.
    giveOwnIndexesToOtherYears(QStringLiteral("2030"));
    {
        auto db = openFile(lacking, localPassword());
        addTable(*db, QStringLiteral("OneMinuteReport2029ZCC"), columnsOf(cc::schema::oneMinuteReportLayout()));
        addTable(*db, QStringLiteral("RecordCard2029ZCC"), columnsOf(cc::schema::salesRecordCardLayout()));
        db->execute(QStringLiteral("INSERT INTO RecordCard2029ZCC (Code, Periode, CallsType, CallsBy, DescCode) "
                                   "VALUES ('C1', '1', '1', 'S1', 'D1')"));
        // Each round inserts the table into itself and doubles it: 1 row becomes 2, then 4, and
        // after 12 rounds 4096.
        for (int i = 0; i < 12; ++i)
            db->execute(QStringLiteral("INSERT INTO RecordCard2029ZCC (Code, Periode, CallsType, CallsBy, DescCode) "
                                       "SELECT Code, Periode, CallsType, CallsBy, DescCode FROM RecordCard2029ZCC"));
        db->close();
    }
    const QByteArray completeBefore = fileBytes(complete);
    // Opens and closes the file on each call, so that it is free for the next repair.
    const auto ownOf = [&](const QString &table) {
        auto db = openFile(lacking, localPassword());
        const QString indexes = indexesOf(*db, table);
        db->close();
        return indexes;
    };

    // The time is up before the walk begins: the file that lacks nothing is
    // only walked; the report table's build is done before a check comes,
    // the record card's is stopped and the file left to the next start.
    EXPECT_FALSE(giveOwnIndexesToOtherYears(QStringLiteral("2030"), QDeadlineTimer(0)));
    EXPECT_EQ(fileBytes(complete), completeBefore);
    EXPECT_EQ(ownOf(QStringLiteral("OneMinuteReport2029ZCC")), kOwnReportIndexes);
    // Neither of the two indexes is there: a stopped build leaves no part of the set behind.
    EXPECT_EQ(ownOf(QStringLiteral("RecordCard2029ZCC")), QString());
    // A later repair with a limit passes it by; one without a limit builds.
    EXPECT_FALSE(giveOwnIndexesToOtherYears(QStringLiteral("2030"), QDeadlineTimer(60000)));
    // A minute was allowed this time, so it is the earlier stop that keeps the file out, and the
    // call again returns false because work is left.
    EXPECT_EQ(ownOf(QStringLiteral("RecordCard2029ZCC")), QString());
    // Without a deadline the earlier stop is disregarded, and true says that no file was left
    // over.
    EXPECT_TRUE(giveOwnIndexesToOtherYears(QStringLiteral("2030")));
    EXPECT_EQ(ownOf(QStringLiteral("RecordCard2029ZCC")), kOwnCardIndexes);
    EXPECT_EQ(boxes->messages().size(), 0);
}

TEST_F(IndexRepair, AMissingFileIsMadeAndAFileThatDoesNotOpenIsLeftAlone)
{
    // No file has been made at this point, so the repair has to create it; 0 from openWith then
    // means that it opens with the main password.
    RepairIndexesCurrent(databasePathWithoutExtension(DbFile::Current), kMainFamilyFlag);
    EXPECT_EQ(openWith(databasePath(DbFile::Current), mainPassword()), 0);

    const QString history = databasePath(DbFile::History, QStringLiteral("2030"));
    // The file exists but has the other password. It must not be mistaken for a missing one and
    // made anew, which would lose its rows; the equal bytes show that it was kept.
    makeFile(history, mainPassword(), {QStringLiteral("RecordCard2030ZCC")});
    const QByteArray before = fileBytes(history);
    RepairIndexesHistory(databasePathWithoutExtension(DbFile::History, QStringLiteral("2030")), kLocalFamilyFlag);
    EXPECT_EQ(fileBytes(history), before);
    // Neither case may bring up a message.
    EXPECT_EQ(boxes->messages().size(), 0);
}

} // namespace
} // namespace index_repair_test
} // namespace cc::db::test
