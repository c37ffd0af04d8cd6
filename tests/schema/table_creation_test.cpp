// Every declared table made by its creator in an empty encrypted file and read
// back from the file: the columns in order with their types and sizes, the
// indexes with their names and primary flags; and the names a creator refuses.
#include "support/SchemaDbSupport.h"
#include "schema/Creators.h"

#include <QSet>

#include <functional>

namespace table_creation_test {

using namespace cc::schema;
using namespace cc::schema::test;
using Db = cc::engine::Database;
using cc::engine::test::errorOf;

namespace {

using TableCreation = cc::engine::test::DbTest;

struct CreatorCase {
    const TableLayout *layout;
    // Null in the rows that the geography, code-table and outlet-position loops add. The names of
    // those tables are checked through knownTable only, not against a literal.
    const char *expectedName;
    // Returns the full stored name, suffix included, because the test looks up the definition in
    // the file under that name.
    std::function<QString(Db &)> create;
};

// Lists one row per layout: spelled out where a table has its own call, looped where a family
// shares a creator. A layout that dataLayouts() returns needs a row here, or the creation test
// reports it. All rows run in one database, so two rows must not make the same name.
std::vector<CreatorCase> creatorCases()
{
    // The lambdas run after this function has returned, so they capture the suffix by value; a
    // reference to this local would dangle.
    const QString s = kSuffix;
    // The literals show how the arguments end up in a name. Node code SR01 loses its surrounding
    // blanks, year 2024 with period 3 becomes 202403 with the period padded to two digits, and
    // year 2024 with period 11 stands in front in 202411ProductProfitabilityZDU.
    std::vector<CreatorCase> cases{
        {&subRouteSequenceLayout(), "SubRouteSequenceSR01ZDU",
         [s](Db &db) { return CreateSubRouteSequenceTable(db, s, {QStringLiteral(" SR01 ")}); }},
        {&customerGroupLayout(), "ServerMasterCustomerGroupZDU",
         [s](Db &db) { return CreateCustomerGroupTable(db, s); }},
        {&divisionLayout(), "ServerMasterDivisionZDU", [s](Db &db) { return CreateDivisionTable(db, s); }},
        {&customerBGLayout(), "ServerMasterCustomerBGZDU", [s](Db &db) { return CreateCustomerBGTable(db, s); }},
        {&manPowerLevel1ExecutiveLayout(), "ServerMasterManPowerLevel1ExecutiveZDU",
         [s](Db &db) { return CreateManPowerLevelTable(db, ManPowerLevel::Level1Executive, s); }},
        {&manPowerLevel2Layout(), "ServerMasterManPowerLevel2E01ZDU",
         [s](Db &db) { return CreateManPowerLevelTable(db, ManPowerLevel::Level2, s, {QStringLiteral("E01")}); }},
        {&manPowerLevel3Layout(), "ServerMasterManPowerLevel3M07ZDU",
         [s](Db &db) { return CreateManPowerLevelTable(db, ManPowerLevel::Level3, s, {QStringLiteral("M07")}); }},
        {&manPowerLayout(), "ServerMasterManPowerZDU", [s](Db &db) { return CreateManPowerTable(db, s); }},
        {&subRouteSalesmanInUseLayout(), "SubRouteSalesmanInUsedZDU",
         [s](Db &db) { return CreateSubRouteSalesmanInUseTable(db, s); }},
        {&pendingOrderLayout(), "PendingOrderZDU", [s](Db &db) { return CreatePendingOrderTable(db, s); }},
        {&movingControlLayout(), "ServerMasterMovingControlZDU", [s](Db &db) { return CreateMovingControlTable(db, s); }},
        {&pendingOrderTwinLayout(), "tmpPendingOrderZDU",
         [s](Db &db) {
             // The twin is made straight from its layout, so the name is built again for the
             // return. Both calls get the same layout and suffix and give the same name.
             createTable(db, pendingOrderTwinLayout(), tableName(pendingOrderTwinLayout(), s));
             return tableName(pendingOrderTwinLayout(), s);
         }},
        {&customerLayout(), "ServerMasterCustomerZDU", [s](Db &db) { return CreateCustomerTable(db, s); }},
        {&customerMultiCreditLayout(), "ServerMasterCustomerMultiCreditLimitETCZDU",
         [s](Db &db) { return CreateCustomerMultiCreditTable(db, s); }},
        {&customerTaxPropertiesLayout(), "ServerMasterCustomerTaxPropertiesZDU",
         [s](Db &db) { return CreateCustomerTaxPropertiesTable(db, s); }},
        {&assignedItemLayout(), "AssignedItemZDU", [s](Db &db) { return CreateAssignedItemTable(db, s); }},
        {&signaturePropertiesLayout(), "MasterSignaturePropertiesZDU",
         [s](Db &db) { return CreateMasterSignaturePropertiesTable(db, s); }},
        {&deliveryAddressLayout(), "DeliveryAddressZDU", [s](Db &db) { return CreateDeliveryAddressTable(db, s); }},
        {&documentLayout(), "ServerMasterDocumentZDU", [s](Db &db) { return CreateDocumentTable(db, s); }},
        {&productCompetitorLayout(), "ServerMasterProductCompetitorZDU",
         [s](Db &db) { return CreateProductCompetitorTable(db, s); }},
        {&salesRecordCardLayout(), "RecordCard2024ZDU",
         [s](Db &db) { return CreateRecordCard(db, s, {QStringLiteral("2024")}); }},
        {&spvCallsRecordCardLayout(), "SPVCallsRecordCard2024ZDU",
         [s](Db &db) { return CreateRecordCardSPVCall(db, s, {QStringLiteral("2024")}); }},
        {&mktAuditRecordCardLayout(), "MKTAuditRecordCard2024ZDU",
         [s](Db &db) { return CreateRecordCardMKTAudit(db, s, {QStringLiteral("2024")}); }},
        {&oneMinuteReportLayout(), "OneMinuteReport2024ZDU",
         [s](Db &db) { return CreateOneMinuteReportTable(db, s, {QStringLiteral("2024")}); }},
        {&oneMinuteProgressReportLayout(), "OneMinuteProgressReport2024ZDU",
         [s](Db &db) { return CreateOneMinuteProgressReportTable(db, s, {QStringLiteral("2024")}); }},
        {&customersLoyaltyLayout(), "CustomersLoyaltyZDU", [s](Db &db) { return CreateCustomerLoyalty(db, s); }},
        {&productSellingOutPriceLayout(), "ProductSellingOutPriceZDU",
         [s](Db &db) { return CreateSellingOutPriceRecord(db, s); }},
        {&usersLayout(), "CCUsersFileZDU",
         [](Db &db) { cc::schema::createTable(db, usersLayout(), QStringLiteral("CCUsersFileZDU")); return QStringLiteral("CCUsersFileZDU"); }},
        {&totalCallsLayout(), "TotalCallsZDU", [s](Db &db) { return CreateTotalCallsRecord(db, s); }},
        {&customerMonthlyCardLayout(), "RecordCard202403ZDU",
         [s](Db &db) { return CreateCustomerMonthlyCardTable(db, s, {QStringLiteral("2024"), 3}); }},
        {&productProfitabilityLayout(), "202411ProductProfitabilityZDU",
         [s](Db &db) { return CreateProductProfitabilityTable(db, s, {QStringLiteral("2024"), 11}); }},
        {&salesTrendYearLayout(), "SalesTrendYear2024ZDU",
         [s](Db &db) { return CreateSalesTrendYearTable(db, s, {QStringLiteral("2024")}); }},
        {&callsCycleServerLogLayout(), "CallsCycleServerLog20240312ZDU",
         [s](Db &db) { return CreateCallsCycleServerLogTable(db, s, {QStringLiteral("20240312")}); }},
    };
    // The price list's creators belong to the price-list subsystem; they make
    // their tables from these layouts under these names.
    const std::pair<const TableLayout *, const char *> priceLists[] = {
        {&priceListLayout(), "ServerMasterPriceListZDU"},
        {&internalPriceListLayout(), "ServerMasterInternalPriceListZDU"},
        {&internalCustomerLayout(), "ServerMasterInternalCustomerZDU"},
        {&internalCustomerTaxPropertiesLayout(), "ServerMasterInternalCustomerTaxPropertiesZDU"},
        {&priceListLogLayout(), "PriceListLogFilePeriod2024ZDU"},
        {&internalPriceListLogLayout(), "InternalPriceListLogFilePeriod2024ZDU"},
        {&approvalLayout(), "MasterApproval2024ZDU"}};  // the credit approvals' table
    // The lambdas copy both pointers. The names are string literals, which last as long as the
    // program, so the array may be gone when a lambda runs.
    for (const auto &[layout, name] : priceLists) {
        // One literal serves as both the stored and the expected name, so that comparison holds by
        // construction. What these rows test is that knownTable leads from the name to the layout
        // and that the stored definition matches it.
        cases.push_back({layout, name, [layout, name](Db &db) {
                             cc::schema::createTable(db, *layout, QLatin1String(name));
                             return QString::fromLatin1(name);
                         }});
    }
    for (const TableLayout *layout : geographyLayouts()) {
        cases.push_back({layout, nullptr, [s, layout](Db &db) {
                             return CreateGeographicTable(db, QLatin1String(layout->baseName), s);
                         }});
    }
    for (const TableLayout *layout : codeTableLayouts()) {
        cases.push_back({layout, nullptr, [s, layout](Db &db) {
                             return CreateCodeTable(db, QLatin1String(layout->baseName), s);
                         }});
    }
    // This list is kept by hand. A level missing here leaves its layout uncovered, which the
    // creation test reports if dataLayouts() includes it.
    const OutletLevel levels[] = {OutletLevel::SubRoute, OutletLevel::Route, OutletLevel::StockPoint,
                                  OutletLevel::Depo, OutletLevel::Area, OutletLevel::Salesman,
                                  OutletLevel::LevelExecutive, OutletLevel::Level1, OutletLevel::Level2};
    for (OutletLevel level : levels) {
        // Each level gets node code N1, even LevelExecutive, whose table name
        // OutletPositionLevelExecutiveZDU has no place for one. The test asks only that the
        // returned name is recognised as the level's own layout.
        cases.push_back({&outletPositionLayout(level), nullptr, [s, level](Db &db) {
                             return CreateOutletPositionTable(db, level, s, {QStringLiteral("N1")});
                         }});
    }
    return cases;
}

// Checks each table from both ends: its name must lead back to the layout, and its stored
// definition must equal the one derived from the layout. Coverage, password and table count come
// last, when all the tables exist.
TEST_F(TableCreation, EveryDeclaredTableIsCreatedAsDeclared)
{
    auto db = create();
    // Holds addresses, so a layout accessor must return the same object at every call. The
    // comparison with knownTable relies on this too.
    QSet<const TableLayout *> covered;
    for (const CreatorCase &c : creatorCases()) {
        SCOPED_TRACE(c.layout->baseName);
        const QString name = c.create(*db);
        if (c.expectedName) {
            EXPECT_EQ(name, QLatin1String(c.expectedName));
        }
        // The name is one the system knows, and it denotes this layout.
        EXPECT_EQ(knownTable(name, kSuffix), c.layout) << name.toStdString();
        // One side is read from the database, the other is derived from the layout alone.
        // Comparing them as text means that a failure prints both definitions, so the differing
        // column or index can be found.
        EXPECT_EQ(definitionText(db->tableDef(name)), definitionText(tableDefOf(*c.layout, name)));
        covered.insert(c.layout);
    }
    for (const TableLayout *layout : dataLayouts())
        EXPECT_TRUE(covered.contains(layout)) << "no creator case for " << layout->baseName;

    // The file is a real encrypted one: it opens again only with its password.
    db->close();
    // The database is closed before this, so the password is checked by a fresh open. Only this
    // error code passes, not just any failure.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("test.db"), QStringLiteral("other")); }),
              cc::engine::err::NotValidPassword);
    // The set counts a layout once, so a second row for the same layout under another name would
    // make the numbers differ, as would an extra table that a creator left in the file.
    EXPECT_EQ(open()->tableNames().size(), covered.size());
}

TEST_F(TableCreation, CreatorsRefuseNamesTheSystemDoesNotKnow)
{
    auto db = create();
    // Each call has one bad part, so the refusal can be traced to it. Period 100 does not fit the
    // two digits a period takes in a name, and 2024031 has seven digits instead of eight.
    // ServerMasterCustomer and ServerMasterPriceType are real base names, but outside the family
    // of the creator called.
    const struct {
        const char *what;
        std::function<void()> create;
    } refused[] = {
        {"code table named by a client", [&] { CreateCodeTable(*db, QStringLiteral("ServerMasterCustomer"), kSuffix); }},
        {"code table with SQL in its name",
         [&] { CreateCodeTable(*db, QStringLiteral("X (a Text(1)); DROP TABLE Y"), kSuffix); }},
        {"geography named by a client", [&] { CreateGeographicTable(*db, QStringLiteral("ServerMasterPriceType"), kSuffix); }},
        {"node code with a bracket",
         [&] { CreateSubRouteSequenceTable(*db, kSuffix, {QStringLiteral("SR]01")}); }},
        {"empty node code", [&] { CreateManPowerLevelTable(*db, ManPowerLevel::Level2, kSuffix, {}); }},
        {"year not four digits", [&] { CreateRecordCard(*db, kSuffix, {QStringLiteral("24")}); }},
        {"period out of range",
         [&] { CreateCustomerMonthlyCardTable(*db, kSuffix, {QStringLiteral("2024"), 100}); }},
        {"period code not eight digits",
         [&] { CreateCallsCycleServerLogTable(*db, kSuffix, {QStringLiteral("2024031")}); }},
        {"period code with SQL", [&] { CreateCallsCycleServerLogTable(*db, kSuffix, {QStringLiteral("1;DROP X")}); }},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_THROW(r.create(), TableNameRefused);
    }
    // A refusal has to come before anything is written: after nine refused calls the file still
    // holds no table.
    EXPECT_TRUE(db->tableNames().isEmpty());

    // The names a client may send are accepted in any letter case and with blanks.
    EXPECT_EQ(CreateCodeTable(*db, QStringLiteral(" serverMASTERpricetype  "), kSuffix),
              QLatin1String("ServerMasterPriceTypeZDU"));
    EXPECT_EQ(CreateGeographicTable(*db, QStringLiteral("ServerGeographicDepo"), QStringLiteral(" ZDU ")),
              QLatin1String("ServerGeographicDepoZDU"));
}

TEST_F(TableCreation, ExistingTableIsLeftAsItWas)
{
    auto db = create();
    CreateManPowerTable(*db, kSuffix);
    db->execute(QStringLiteral("INSERT INTO ServerMasterManPowerZDU (Code) VALUES ('M1')"));
    // The name is acceptable here, so the error is the engine's TableExists and not
    // TableNameRefused. The row M1 is the witness: it would be gone if the second call had remade
    // the table.
    EXPECT_EQ(errorOf([&] { CreateManPowerTable(*db, kSuffix); }), cc::engine::err::TableExists);
    EXPECT_EQ(columnValues(*db, QStringLiteral("ServerMasterManPowerZDU"), QStringLiteral("Code")),
              QVariantList{QStringLiteral("M1")});
}

// The primary indexes of the geography levels and the man-power list refuse a
// second row with the same code; the other tables accept it.
TEST_F(TableCreation, OnlyPrimaryIndexesRefuseDuplicateCodes)
{
    auto db = create();
    const struct {
        QString table;
        bool unique;
    } cases[] = {
        {CreateGeographicTable(*db, QStringLiteral("ServerGeographicArea"), kSuffix), true},
        {CreateManPowerTable(*db, kSuffix), true},
        {CreateCodeTable(*db, QStringLiteral("ServerMasterOutletType"), kSuffix), false},
        {CreateCustomerGroupTable(*db, kSuffix), false},
        {CreateManPowerLevelTable(*db, ManPowerLevel::Level1Executive, kSuffix), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const QString insert = QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(c.table);
        db->execute(insert, {QStringLiteral("A")});
        // The first insert stands outside errorOf and must succeed; only the repeat is measured. A
        // result of 0 means the second A was accepted.
        EXPECT_EQ(errorOf([&] { db->execute(insert, {QStringLiteral("A")}); }),
                  c.unique ? cc::engine::err::DuplicateKey : 0);
    }
    // A pending-order table has no Ndex2 and accepts repeated keys.
    const QString orders = CreatePendingOrderTable(*db, kSuffix);
    // This and the repeated insert belong together: the index is absent, and no other index makes
    // the pair of NumberTRN and SPNumber unique.
    EXPECT_FALSE(db->tableDef(orders).hasIndex(QStringLiteral("Ndex2")));
    db->execute(QStringLiteral("INSERT INTO PendingOrderZDU (NumberTRN, SPNumber) VALUES ('T1', 'S1')"));
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO PendingOrderZDU (NumberTRN, SPNumber) VALUES ('T1', 'S1')")); }), 0);
}

// The call log stores an empty text as such in every text column; the other
// tables keep refusing it. Its stored table reads back the same way, so a copy
// made from the stored definition keeps the property.
TEST_F(TableCreation, OnlyTheCallLogStoresEmptyTexts)
{
    auto db = create();
    const QString log = CreateCallsCycleServerLogTable(*db, kSuffix, {QStringLiteral("20240312")});
    const TableLayout &layout = callsCycleServerLogLayout();
    QStringList names, marks;
    QVariantList empties;
    // Taking the columns from the layout keeps the statement in step with it. The three lists grow
    // together, so the nth name, question mark and value belong to each other; columns of other
    // types stay unset.
    for (const ColumnLayout &c : layout.columns) {
        if (c.type != cc::engine::FieldType::Text)
            continue;
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
        empties << QStringLiteral("");
    }
    // Stops the test if the filter finds more or fewer text columns than expected; with none, the
    // statement would have empty parentheses. A text column added to the layout changes this
    // number.
    ASSERT_EQ(names.size(), 15);
    db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(log, names.join(u','), marks.join(u',')), empties);
    auto set = db->openRecordset(log, cc::engine::RecordsetType::Snapshot);
    ASSERT_FALSE(set->eof());
    for (const QString &name : names) {
        // Both checks are needed. A null QVariant also converts to an empty string, and Qt treats
        // null and empty strings as equal, so only isNull tells a stored empty text from a missing
        // value.
        const QVariant v = set->value(name);
        EXPECT_FALSE(v.isNull()) << name.toStdString();
        EXPECT_EQ(v.toString(), QString()) << name.toStdString();
    }
    set->close();
    // Through a recordset too.
    auto edit = db->openRecordset(log, cc::engine::RecordsetType::Dynaset);
    // The row is begun with addNew, filled with setValue and stored with update, in that order. No
    // INSERT text is involved, so this tests a second way in.
    edit->addNew();
    edit->setValue(QStringLiteral("NumberTRN"), QStringLiteral(""));
    edit->update();
    edit->close();
    const cc::engine::TableDef logDef = db->tableDef(log);  // kept: the loop reads its list
    // Tests both directions: a text column must have the flag set, and a column of another type
    // must have it clear.
    for (const cc::engine::FieldDef &f : logDef.fields())
        EXPECT_EQ(f.allowZeroLength, f.type == cc::engine::FieldType::Text) << f.name.toStdString();

    const QString card = CreateRecordCard(*db, kSuffix, {QStringLiteral("2024")});
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(card), {QStringLiteral("")}); }),
              cc::engine::err::ZeroLengthString);
}

} // namespace

} // namespace table_creation_test
