// SQL texts as the system writes them run as written, on a real file.
#include "support/DbTestSupport.h"

namespace sql_dialect_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

// Folds a column into one string, so a single expectation checks the values, their number and
// their order. Null is spelled out to tell it from empty text, and trailing spaces stay, so "C003
// " differs from "C003". No rows and one row of empty text both give an empty string.
QString joined(const QVariantList &values)
{
    QStringList texts;
    for (const QVariant &v : values)
        texts.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
    return texts.join(u'|');
}

// SetUp builds the tables anew for each test, so a test may alter or drop them. One test below
// drops PendingOrderZOT while another counts on its three rows.
class SqlDialect : public DbTest
{
protected:
    // The rows differ in letter case, trailing spaces, nulls and dates so that a query which
    // handles one of these wrongly picks other rows. Changing a value here changes the expected
    // texts and counts in the tests below.
    void SetUp() override
    {
        db_ = create();
        db_->execute(QStringLiteral(
            "CREATE TABLE ServerMasterCustomerZOT (Code Text(12), Name Text(25), GroupCode Text(12), "
            "UserID Text(20), StatusCust Integer, LastUpdate Date, CreditLimit Double)"));
        const QString insert = QStringLiteral(
            "INSERT INTO ServerMasterCustomerZOT (Code, Name, GroupCode, UserID, StatusCust, "
            "LastUpdate, CreditLimit) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The date goes in as a QDate, and the queries find it both by #03/15/2006# and by a bound
        // QDate. As a day number it is 38791.
        db_->execute(insert, {QStringLiteral("C001"), QStringLiteral("Toko Maju"), QStringLiteral("G1"),
                              QVariant(), 0, QDate(2006, 3, 15), 500});
        // The code is in lower case, yet 'C002' must find it and it must sort between C001 and
        // C003. Its date is given as a day number, 38792, one day after that of C001, so
        // "LastUpdate >= 38792" leaves C001 out.
        db_->execute(insert, {QStringLiteral("c002"), QStringLiteral("Warung Budi"), QStringLiteral("G2"),
                              QStringLiteral("adm"), 1, 38792, 0});
        // The trailing space counts in some places and not in others: = 'C003' finds the row and
        // Len gives 5, but LIKE 'C00#' and '?00?' miss it because the pattern has no place for a
        // fifth character. The quote in the name would end a literal, so it is bound as a
        // parameter.
        db_->execute(insert, {QStringLiteral("C003 "), QStringLiteral("O'Brien"),
                              QStringLiteral("$general$"), QVariant(), 0, 0, 1500.5});
        db_->execute(QStringLiteral(
            "CREATE TABLE PendingOrderZOT (SPNumber Text(20), OrderQty Double, SatuanPembagi Double, "
            "ItemCode Text(12))"));
        db_->execute(QStringLiteral("INSERT INTO PendingOrderZOT VALUES ('SP1', 2, 12, 'I1')"));
        // 'i1 ' must count as equal to 'I1', so the sum over that item is 2 * 12 + 1 * 6 = 30.
        // Were case or the trailing space to matter, it would be 24.
        db_->execute(QStringLiteral("INSERT INTO PendingOrderZOT VALUES ('SP2', 1, 6, 'i1 ')"));
        db_->execute(QStringLiteral("INSERT INTO PendingOrderZOT VALUES ('SP3', 5, 1, 'I2')"));
        db_->execute(QStringLiteral(
            "CREATE TABLE ServerMasterManPowerZOT (Code Text(12), Stamp Text(80), ManPowerTitle Text(30))"));
        // After 24 spaces the code starts at position 25, counted from 1. Mid(Stamp, 25, 12) takes
        // L1CODE and the six spaces after it, which Trim removes; the X at position 37 falls just
        // outside.
        db_->execute(QStringLiteral("INSERT INTO ServerMasterManPowerZOT VALUES (?, ?, ?)"),
                     {QStringLiteral("S1"), QString(24, u' ') + QStringLiteral("L1CODE      X"),
                      QStringLiteral("Senior SALESMAN")});
        // The same stamp code under a title without "salesman", so the query that tests both finds
        // S1 alone only if its second condition works too.
        db_->execute(QStringLiteral("INSERT INTO ServerMasterManPowerZOT VALUES (?, ?, ?)"),
                     {QStringLiteral("S2"), QString(24, u' ') + QStringLiteral("L1CODE"),
                      QStringLiteral("Supervisor")});
        // The table name starts with a digit and stands without brackets, here and in the query
        // that reads it, so the parser must take it as a name and not as a number.
        db_->execute(QStringLiteral("CREATE TABLE 2006ServerLogZOT (SPNumber Text(20), SPDate Date)"));
        db_->execute(QStringLiteral("Insert into 2006ServerLogZOT (SPNumber, SPDate) values ('L1', 38791)"));
    }

    std::shared_ptr<Database> db_;
};

// Runs each query and compares one column of its result, in order. Some expected values worth
// knowing: 'C001  ' equals C001, so Code > 'C001  ' starts at c002; halves round to the even
// neighbour, 2.5 to 2 and 3.5 to 4; Str puts a space before a positive number; "SALES" starts at
// position 8 of "Senior SALESMAN". Where a query has no Order by, the rows are expected as they
// were stored.
TEST_F(SqlDialect, QueriesReturnWhatTheOriginalEngineReturns)
{
    const struct
    {
        const char *sql;
        const char *field;
        const char *expected;
        // Values for the ? marks, in order; cases without any leave it out.
        QVariantList params = {};
    } cases[] = {
        {"Select * from ServerMasterCustomerZOT Where Code = 'c001'", "Code", "C001"},
        {"Select * from ServerMasterCustomerZOT Where Code = 'C003'", "Code", "C003 "},
        {"Select * from ServerMasterCustomerZOT Where trim(Code) = 'c003'", "Code", "C003 "},
        {"Select * from ServerMasterCustomerZOT Where Code > 'C001  ' order by Code", "Code", "c002|C003 "},
        {"select * from ServerMasterCustomerZOT order by Code desc", "Code", "C003 |c002|C001"},
        {"Select * from ServerMasterCustomerZOT Where Code like 'c*'", "Code", "C001|c002|C003 "},
        {"Select * from ServerMasterCustomerZOT Where Name LIKE '*maju'", "Code", "C001"},
        {"Select * from ServerMasterCustomerZOT Where Code Like 'C00#'", "Code", "C001|c002"},
        {"Select * from ServerMasterCustomerZOT Where Code Like 'C00[12]'", "Code", "C001|c002"},
        {"Select * from ServerMasterCustomerZOT Where Code Like 'C00[!1]*'", "Code", "c002|C003 "},
        {"Select * from ServerMasterCustomerZOT Where Code Like '?00?'", "Code", "C001|c002"},
        {"Select * from ServerMasterCustomerZOT Where Isnull(UserID) = True", "Code", "C001|C003 "},
        {"Select * from ServerMasterCustomerZOT Where Isnull(UserID) = False", "Code", "c002"},
        {"Select * from ServerMasterCustomerZOT Where GroupCode = \"$GENERAL$\"", "Code", "C003 "},
        {"Select * from ServerMasterCustomerZOT Where LastUpdate = #03/15/2006#", "Code", "C001"},
        {"Select * from ServerMasterCustomerZOT Where LastUpdate >=  38792", "Code", "c002"},
        {"Select * from ServerMasterCustomerZOT Where StatusCust =  1", "Code", "c002"},
        {"Select Code & '-' & GroupCode as K from ServerMasterCustomerZOT", "K",
         "C001-G1|c002-G2|C003 -$general$"},
        {"Select TOP 2 * from ServerMasterCustomerZOT order by Code desc", "Code", "C003 |c002"},
        {"Select Count(Code) as N, Sum(CreditLimit) as Total from ServerMasterCustomerZOT", "Total", "2000.5"},
        {"Select Count(Code) as N from ServerMasterCustomerZOT Where StatusCust = 0", "N", "2"},
        {"Select * from ServerMasterCustomerZOT Where CreditLimit = 0 Order by Code", "Code", "c002"},
        {"Select * from [ServerMasterCustomerZOT] Where [Code] = 'C001';", "Code", "C001"},
        {"select * from 2006ServerLogZOT where SPDate = 38791", "SPNumber", "L1"},
        {"Select * from ServerMasterManPowerZOT Where trim(mid(Stamp,25,12)) = 'l1code' "
         " And instr(1,lcase(ManPowerTitle),'salesman') <> 0", "Code", "S1"},
        {"Select * from ServerMasterManPowerZOT Where instr(ManPowerTitle,'SALES') = 8", "Code", "S1"},
        {"Select Left(Name, 4) as L from ServerMasterCustomerZOT Where Right(Code, 1) = '1'", "L", "Toko"},
        {"Select * from ServerMasterCustomerZOT Where Val(Mid(Code, 2)) = 2", "Code", "c002"},
        {"Select Str(CreditLimit) as S from ServerMasterCustomerZOT Where Code = 'C001'", "S", " 500"},
        {"Select UCase(Name) as U, LCase(Name) as L from ServerMasterCustomerZOT Where Code = 'c002'",
         "U", "WARUNG BUDI"},
        {"Select Len(Code) as N from ServerMasterCustomerZOT Where Code = 'C003'", "N", "5"},
        {"Select All DISTINCT GroupCode From ServerMasterCustomerZOT Where StatusCust = 0 "
         "Order by GroupCode", "GroupCode", "$general$|G1"},
        {"Select Sum(OrderQty * SatuanPembagi) as QtyInPO,  Count(SPNumber) as POOutstanding, "
         "Avg(SatuanPembagi) as SatCar from PendingOrderZOT Where ItemCode = 'I1'", "QtyInPO", "30"},
        {"Select Round(2.5, 0) as A, Round(3.5, 0) as B", "A", "2"},
        {"Select Round(2.5, 0) as A, Round(3.5, 0) as B", "B", "4"},
        {"Select 7 / 2 as Q, 7 Mod 2 as M", "Q", "3.5"},
        {"Select 7 / 2 as Q, 7 Mod 2 as M", "M", "1"},
        {"Select * from ServerMasterCustomerZOT Where (StatusCust = 1 Or StatusCust = 5) "
         "and CreditLimit < 1", "Code", "c002"},
        {"Select * from ServerMasterCustomerZOT Where Code = ?", "Code", "c002", {QStringLiteral("C002")}},
        {"Select * from ServerMasterCustomerZOT Where Name = ? And GroupCode LIKE ?", "Code", "C003 ",
         {QStringLiteral("o'brien"), QStringLiteral("$gen*")}},
        {"Select * from ServerMasterCustomerZOT Where LastUpdate = ?", "Code", "C001",
         {QDate(2006, 3, 15)}},
        {"Select * from ServerMasterCustomerZOT Where Code in ('c001', 'C003')", "Code", "C001|C003 "},
        {"Select * from ServerMasterCustomerZOT Where CreditLimit between 1 and 600", "Code", "C001"},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        QString result;
        try {
            result = joined(column(*db_, sql, QString::fromUtf8(c.field), c.params));
        } catch (const DbError &e) {
            // The error takes the place of the result, so the comparison below fails showing its
            // number and detail, and the remaining cases still run.
            result = QStringLiteral("error %1: %2").arg(e.number()).arg(e.detail());
        }
        EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.sql;
    }
}

// Rows whose sort keys are equal come in the order they were stored, read as
// a snapshot or as an editable set, whatever index the engine reads them by:
// here one whose later column orders them otherwise.
TEST_F(SqlDialect, SortedReadsKeepTheStoredOrderAmongEqualKeys)
{
    db_->execute(QStringLiteral("CREATE TABLE CardZOT (Outlet Text(12), Kind Integer, Volume Integer, Tag Text(12))"));
    // Read through this index, the C1 rows of volume 5 would come by Kind as fourth, second,
    // third, first. The expected order is first, second, third, fourth, so the index order must
    // not show through.
    db_->execute(QStringLiteral("CREATE INDEX OutletKind ON CardZOT (Outlet, Kind)"));
    // "c1 " belongs to outlet C1 despite its case and space, and C2 must stay out. The row "least"
    // is stored fourth but has the smallest volume, which shows that the sort itself takes place.
    const struct { const char *outlet; int kind, volume; const char *tag; } rows[] = {
        {"C1", 3, 5, "first"}, {"C1", 1, 5, "second"}, {"C1", 2, 5, "third"}, {"C1", 1, 4, "least"},
        {"C2", 0, 5, "other"}, {"c1 ", 0, 5, "fourth"},
    };
    for (const auto &r : rows)
        db_->execute(QStringLiteral("INSERT INTO CardZOT VALUES (?, ?, ?, ?)"),
                     {QLatin1String(r.outlet), r.kind, r.volume, QLatin1String(r.tag)});
    const QString sorted = QStringLiteral("Select * from CardZOT Where Outlet = ? Order by Volume");
    // Guards the premise of the test: if the plan did not use the index, stored order could come
    // out by itself and the checks below would prove nothing.
    ASSERT_TRUE(db_->queryPlan(sorted).join(u' ').contains(QStringLiteral("OutletKind")));
    for (const RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
        QVariantList tags;
        auto set = db_->openRecordset(sorted, type, {QStringLiteral("C1")});
        for (; !set->eof(); set->moveNext())
            tags.append(set->value(QStringLiteral("Tag")));
        set->close();
        EXPECT_EQ(joined(tags), QStringLiteral("least|first|second|third|fourth")) << int(type);
    }
    // Four rows tie at volume 5. A descending sort must not turn the ties round, and TOP 2 cuts
    // after two rows even though the others are equal to them.
    EXPECT_EQ(joined(column(*db_, QStringLiteral("Select TOP 2 * from CardZOT Where Outlet = 'c1' Order by Volume Desc"),
                            QStringLiteral("Tag"))),
              QStringLiteral("first|second"));
}

// The statements run in order on one file, and later ones build on earlier ones. Once the
// quantities of I1 are set to 0 and SP3 is deleted, "OrderQty > 0" matches nothing; an index is
// created after its table and dropped before the end.
TEST_F(SqlDialect, ActionAndDefinitionStatementsRunAsWritten)
{
    const struct
    {
        const char *sql;
        // Rows changed, which is 0 for statements that define tables, columns or indexes. The
        // first update gives 2 because two customers have a null UserID.
        int affected;
    } cases[] = {
        {"UPDATE ServerMasterCustomerZOT SET UserID = ' ', StatusCust = 0, LastUpdate = 0 "
         "WHERE Isnull(UserID) = True;", 2},
        {"UPDATE PendingOrderZOT SET OrderQty = 0 Where ItemCode = 'I1'", 2},
        {"Delete * from PendingOrderZOT Where SPNumber = 'sp3'", 1},
        {"DELETE FROM PendingOrderZOT Where OrderQty > 0", 0},
        {"Alter Table ServerMasterCustomerZOT Add Column Division Text(12);", 0},
        {"Alter Table ServerMasterCustomerZOT Add PersenAuthorized Double", 0},
        {"Alter Table ServerMasterCustomerZOT Add Column Flags Byte, Column Notes Memo", 0},
        {"CREATE TABLE ComputerSetup (ComputerSetupCalender Integer, MasterCalenderTCPIP TEXT(15), "
         "ClosingCalender Integer, RemoteTCPIPPassword Text(12), LocationName Text(20))", 0},
        {"CREATE INDEX ComputerSetup ON ComputerSetup (ComputerSetupCalender); ", 0},
        {"CREATE TABLE VerifiedCustomerRemainingCreditLimit (Status Integer, VerifiedDate DateTime, "
         "VerifiedTime DateTime) ", 0},
        {"CREATE TABLE ConfirmNumberTRNZOT (DateGetConfirm datetime, ConfirmNumber Single) ", 0},
        {"CREATE UNIQUE INDEX Ndex ON ConfirmNumberTRNZOT (DateGetConfirm DESC) WITH PRIMARY", 0},
        {"Insert Into ConfirmNumberTRNZOT (DateGetConfirm, ConfirmNumber) Values (#1/2/2007#, 15)", 1},
        {"DROP INDEX Ndex ON ConfirmNumberTRNZOT", 0},
        {"Drop  Table PendingOrderZOT", 0},
    };
    for (const auto &c : cases) {
        int affected = -1;
        try {
            affected = db_->execute(QString::fromUtf8(c.sql));
        } catch (const DbError &e) {
            ADD_FAILURE() << c.sql << " failed: " << e.what();
            // Without a result there is no count to compare, so the checks are skipped and the
            // next statement runs.
            continue;
        }
        EXPECT_EQ(affected, c.affected) << c.sql;
        // The count kept by the database must agree with the returned one, and must fall back to 0
        // on a definition: DROP INDEX comes right after an insert that left it at 1.
        EXPECT_EQ(db_->recordsAffected(), c.affected) << c.sql;
    }

    const TableDef customer = db_->tableDef(QStringLiteral("ServerMasterCustomerZOT"));
    // Asserted, not just expected, because the next line dereferences the field. The lower-case
    // name also checks that the lookup ignores case.
    ASSERT_TRUE(customer.hasField(QStringLiteral("division")));
    EXPECT_EQ(customer.field(QStringLiteral("Division"))->size, 12);
    EXPECT_EQ(customer.field(QStringLiteral("PersenAuthorized"))->type, FieldType::Double);
    // A column declared Byte is reported as an Integer, and the Memo below has size 0 since it was
    // declared without a length.
    EXPECT_EQ(customer.field(QStringLiteral("Flags"))->type, FieldType::Integer);
    EXPECT_EQ(customer.field(QStringLiteral("Notes"))->size, 0);
    // The two users that were null now hold one space, which must come back as it is, neither
    // trimmed nor read as null.
    EXPECT_EQ(joined(column(*db_, QStringLiteral("Select * from ServerMasterCustomerZOT"),
                            QStringLiteral("UserID"))),
              QStringLiteral(" |adm| "));
    // The index bears the same name as its table, and the two must not clash. If there were no
    // index, value(0) would give a default one and the comparison would fail without a crash.
    EXPECT_EQ(db_->tableDef(QStringLiteral("ComputerSetup")).indexes().value(0).field,
              QStringLiteral("ComputerSetupCalender"));
    EXPECT_EQ(db_->tableDef(QStringLiteral("ConfirmNumberTRNZOT")).field(QStringLiteral("DateGetConfirm"))->type,
              FieldType::Date);
    // The literal is read month first: 39084 is 2 January 2007, while 1 February would be 39114.
    EXPECT_EQ(joined(column(*db_, QStringLiteral("Select * from ConfirmNumberTRNZOT"),
                            QStringLiteral("DateGetConfirm"))),
              QStringLiteral("39084"));
    EXPECT_FALSE(db_->tableExists(QStringLiteral("PendingOrderZOT")));
}

TEST_F(SqlDialect, FailuresCarryTheEngineNumbers)
{
    // Takes the name Ndex, so the case that creates Ndex on ItemCode fails by its name although
    // the column is another one.
    db_->execute(QStringLiteral("CREATE INDEX Ndex ON PendingOrderZOT (SPNumber)"));
    const struct
    {
        const char *sql;
        int error;
        // Chooses the entry point: true opens a recordset, false executes. The kind of statement
        // matters to both, so a valid Select fails when executed and a valid Delete fails when
        // opened.
        bool query = false;
    } cases[] = {
        {"Alter Table ServerMasterCustomerZOT Add Column code Text(5)", err::FieldExists},
        {"Alter Table NoSuchTable Add Column X Text(5)", err::InputTableNotFound},
        {"Drop Table NoSuchTable", err::TableNotFoundOnDrop},
        {"Drop Index NoSuch ON PendingOrderZOT", err::ConstraintNotFound},
        {"CREATE INDEX Ndex ON PendingOrderZOT (ItemCode)", err::IndexExists},
        {"CREATE TABLE PendingOrderZOT (X Text(5))", err::TableExists},
        {"CREATE TABLE NewOne (A Text(5), a Long)", err::FieldDefinedTwice},
        {"CREATE TABLE NewOne (A Blob)", err::FieldDefinitionSyntax},
        {"Selec * from PendingOrderZOT", err::InvalidSql},
        {"Delete from PendingOrderZOT Where SPNumber = 'x", err::SyntaxError},
        {"Delete from PendingOrderZOT Where SPNumber = = 'x'", err::SyntaxError},
        {"Delete from PendingOrderZOT; Delete from ServerMasterCustomerZOT", err::CharactersAfterEnd},
        {"Select * from PendingOrderZOT", err::CannotExecuteSelect},
        {"Select * from NoSuchTable", err::InputTableNotFound, true},
        {"NoSuchTable", err::InputTableNotFound, true},
        {"Select * from PendingOrderZOT Where NoSuchColumn = 1", err::TooFewParameters, true},
        {"Select * from PendingOrderZOT Where NoSuchFunction(SPNumber) = 1", err::UndefinedFunction, true},
        {"Delete from PendingOrderZOT", err::InvalidOperation, true},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        // Gives the number of the error thrown, or 0 if there is none, so a statement that wrongly
        // succeeds also fails its case.
        const int error = errorOf([&] {
            if (c.query)
                db_->openRecordset(sql);
            else
                db_->execute(sql);
        });
        EXPECT_EQ(error, c.error) << c.sql;
    }
    EXPECT_TRUE(db_->tableExists(QStringLiteral("PendingOrderZOT")));
    // All three rows must remain: a refused text may not take effect in part, such as the first
    // Delete of the two-statement case or the Delete passed to openRecordset.
    EXPECT_EQ(db_->openRecordset(QStringLiteral("PendingOrderZOT"))->recordCount(), 3);
}

TEST_F(SqlDialect, MissingTableIsRecognised)
{
    try {
        db_->openRecordset(QStringLiteral("Select * from Nowhere"));
        // Reached only if the open succeeds; without it, a missing error would let the test pass
        // with nothing checked.
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(isMissingTable(e));
        // The description must name the table, so that whoever reads the message can tell which
        // one is missing.
        EXPECT_TRUE(e.description().contains(QStringLiteral("Nowhere"))) << e.what();
    }
}

} // namespace

} // namespace sql_dialect_test
