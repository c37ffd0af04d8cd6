// Table and index definitions built field by field, read back, renamed and
// extended; transactions.
#include "support/DbTestSupport.h"

#include <type_traits>
#include <utility>

namespace table_definition_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

using TableDefinitions = DbTest;

// The layout shared by the tests below, under the name the caller gives. The add calls return the
// definition, so they can be chained. The index names are the same for every table made from it,
// which lets the tests check that one table's Ndex does not get in the way of another's.
TableDef customerLayout(const QString &name)
{
    TableDef def(name);
    def.addField(QStringLiteral("Code"), FieldType::Text, 12)
        .addField(QStringLiteral("StatusCust"), FieldType::Integer)
        .addField(QStringLiteral("Periode"), FieldType::Long)
        .addField(QStringLiteral("ConfirmNumber"), FieldType::Single)
        .addField(QStringLiteral("CreditLimit"), FieldType::Double)
        .addField(QStringLiteral("LastUpdate"), FieldType::Date)
        .addIndex(QStringLiteral("Ndex"), QStringLiteral("Code"), true)
        .addIndex(QStringLiteral("Ndex1"), QStringLiteral("Periode"));
    return def;
}

TEST_F(TableDefinitions, AppendedDefinitionReadsBackTheSame)
{
    auto db = create();
    db->appendTableDef(customerLayout(QStringLiteral("Customer")));
    // SQLite keeps index names unique in the whole database, not per table. A second table with
    // its own Ndex and Ndex1 works only if the engine keeps the two sets apart and still reports
    // the plain names.
    db->appendTableDef(customerLayout(QStringLiteral("Other")));

    EXPECT_EQ(db->tableNames(), (QStringList{QStringLiteral("Customer"), QStringLiteral("Other")}));
    EXPECT_TRUE(db->tableExists(QStringLiteral("CUSTOMER")));
    EXPECT_FALSE(db->tableExists(QStringLiteral("Missing")));

    const TableDef expected = customerLayout(QStringLiteral("Other"));
    const TableDef read = db->tableDef(QStringLiteral("other"));
    // The table was asked for as "other"; the definition carries the spelling it was made with.
    EXPECT_EQ(read.name(), QStringLiteral("Other"));
    // The loop indexes both lists by the same number, so differing lengths have to end the test
    // here.
    ASSERT_EQ(read.fields().size(), expected.fields().size());
    for (int i = 0; i < read.fields().size(); ++i) {
        EXPECT_EQ(read.fields()[i].name, expected.fields()[i].name);
        EXPECT_EQ(read.fields()[i].type, expected.fields()[i].type) << i;
        EXPECT_EQ(read.fields()[i].size, expected.fields()[i].size) << i;
    }
    // Both tables have their own Ndex.
    for (const QString &table : {QStringLiteral("Customer"), QStringLiteral("Other")}) {
        const auto indexes = db->tableDef(table).indexes();
        ASSERT_EQ(indexes.size(), 2) << table.toStdString();
        EXPECT_EQ(indexes[0].name, QStringLiteral("Ndex"));
        EXPECT_EQ(indexes[0].field, QStringLiteral("Code"));
        EXPECT_TRUE(indexes[0].primary);
        // The layout asks for a primary index and says nothing of uniqueness. A primary index has
        // to read back as unique all the same.
        EXPECT_TRUE(indexes[0].unique);
        EXPECT_TRUE(indexes[0].ascending);
        EXPECT_EQ(indexes[1].name, QStringLiteral("Ndex1"));
        EXPECT_FALSE(indexes[1].primary);
        EXPECT_FALSE(indexes[1].unique);
    }
    // Table names are compared without case, so "customer" is already taken by Customer.
    EXPECT_EQ(errorOf([&] { db->appendTableDef(customerLayout(QStringLiteral("customer"))); }),
              err::TableExists);
    EXPECT_EQ(errorOf([&] { db->tableDef(QStringLiteral("Missing")); }), err::ItemNotFound);
    // The primary index refuses a duplicate code.
    db->execute(QStringLiteral("INSERT INTO Customer (Code) VALUES ('A')"));
    // The key follows the text comparison, so 'a' is a duplicate of 'A'.
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO Customer (Code) VALUES ('a')")); }),
              err::DuplicateKey);
}

// A definition a function returns is a temporary, gone before a loop over one
// of its lists takes its first step: read from a temporary, the lists and the
// name are values of their own (the sanitizer build reports a read of the
// temporary as stack-use-after-scope); read from a definition that stays, they
// are read in place.
static_assert(!std::is_reference_v<decltype(std::declval<TableDef>().fields())>);
// declval<TableDef>() stands for a temporary and declval<const TableDef &>() for an object that
// stays. The result type shows which overload is picked for each. If the one for temporaries
// returned a reference, the loops in the next test would read a destroyed list.
static_assert(!std::is_reference_v<decltype(std::declval<TableDef>().indexes())>);
static_assert(!std::is_reference_v<decltype(std::declval<TableDef>().name())>);
static_assert(std::is_reference_v<decltype(std::declval<const TableDef &>().indexes())>);

TEST_F(TableDefinitions, ListsOfAReturnedDefinitionOutliveIt)
{
    auto db = create();
    db->appendTableDef(customerLayout(QStringLiteral("Customer")));
    QStringList fields;
    for (const FieldDef &field : db->tableDef(QStringLiteral("Customer")).fields())
        fields << field.name;
    QStringList indexes;
    for (const IndexDef &index : db->tableDef(QStringLiteral("Customer")).indexes())
        indexes << index.name + QLatin1Char(':') + index.field;
    // Binding a returned value to a const reference keeps that value alive to the end of the
    // scope. Were name() to hand out a reference into the temporary, this line would leave it
    // dangling.
    const QString &name = db->tableDef(QStringLiteral("customer")).name();

    EXPECT_EQ(fields, (QStringList{QStringLiteral("Code"), QStringLiteral("StatusCust"), QStringLiteral("Periode"),
                                   QStringLiteral("ConfirmNumber"), QStringLiteral("CreditLimit"),
                                   QStringLiteral("LastUpdate")}));
    EXPECT_EQ(indexes, (QStringList{QStringLiteral("Ndex:Code"), QStringLiteral("Ndex1:Periode")}));
    EXPECT_EQ(name, QStringLiteral("Customer"));
}

TEST_F(TableDefinitions, FailedAppendLeavesNothingBehind)
{
    auto db = create();
    TableDef def(QStringLiteral("Broken"));
    // The field is valid and the index names a column that is not there. The error belongs to the
    // index, but the table must not remain either, so an append succeeds or fails as a whole.
    def.addField(QStringLiteral("Code"), FieldType::Text, 12).addIndex(QStringLiteral("Ndex"), QStringLiteral("Nope"));
    EXPECT_EQ(errorOf([&] { db->appendTableDef(def); }), err::ItemNotFound);
    EXPECT_FALSE(db->tableExists(QStringLiteral("Broken")));
    // A definition needs at least one field.
    EXPECT_EQ(errorOf([&] { db->appendTableDef(TableDef(QStringLiteral("Empty"))); }), err::NoFieldDefined);
}

TEST_F(TableDefinitions, UpgradeHelpersAddIndexesAndFields)
{
    auto db = create();
    db->appendTableDef(customerLayout(QStringLiteral("Customer")));
    db->createIndex(QStringLiteral("Customer"), IndexDef{QStringLiteral("Ndex8"), QStringLiteral("LastUpdate")});
    EXPECT_EQ(errorOf([&] {
                  // Index names are compared without case, so "ndex8" counts as the Ndex8 made
                  // above even though it names another column.
                  db->createIndex(QStringLiteral("Customer"), IndexDef{QStringLiteral("ndex8"), QStringLiteral("Code")});
              }),
              err::IndexExists);
    db->createField(QStringLiteral("Customer"), FieldDef{QStringLiteral("Division"), FieldType::Text, 12});
    EXPECT_EQ(errorOf([&] {
                  // The name decides, not the type: "division" clashes with the text field
                  // Division although it is declared as Long.
                  db->createField(QStringLiteral("Customer"), FieldDef{QStringLiteral("division"), FieldType::Long});
              }),
              err::FieldDefinedTwice);
    const TableDef read = db->tableDef(QStringLiteral("Customer"));
    EXPECT_TRUE(read.hasIndex(QStringLiteral("NDEX8")));
    // A field added later stands at the end of the list, so the positions of the earlier ones do
    // not change.
    EXPECT_EQ(read.fields().last().name, QStringLiteral("Division"));
    EXPECT_EQ(read.fields().last().size, 12);
}

TEST_F(TableDefinitions, RenameKeepsRowsAndIndexes)
{
    auto db = create();
    db->appendTableDef(customerLayout(QStringLiteral("PriceList1")));
    db->appendTableDef(customerLayout(QStringLiteral("Taken")));
    db->execute(QStringLiteral("INSERT INTO PriceList1 (Code) VALUES ('P')"));
    // A new name that differs from an existing table's just by case is refused, and the table
    // keeps its old name for the rename below.
    EXPECT_EQ(errorOf([&] { db->renameTable(QStringLiteral("PriceList1"), QStringLiteral("taken")); }),
              err::ObjectExists);
    db->renameTable(QStringLiteral("PriceList1"), QStringLiteral("PriceList"));
    db->refresh();
    EXPECT_FALSE(db->tableExists(QStringLiteral("PriceList1")));
    EXPECT_EQ(db->openRecordset(QStringLiteral("PriceList"))->recordCount(), 1);
    const TableDef read = db->tableDef(QStringLiteral("PriceList"));
    ASSERT_EQ(read.indexes().size(), 2);
    EXPECT_EQ(read.indexes()[0].name, QStringLiteral("Ndex"));
    // The primary mark has to survive the rename along with the index name, because it carries the
    // rule against duplicate codes.
    EXPECT_TRUE(read.indexes()[0].primary);
    // The old name can be used again, with its own Ndex.
    db->appendTableDef(customerLayout(QStringLiteral("PriceList1")));
}

// An index on several columns is made in their order, read back with them,
// kept by a rename, and refused (nothing made) when one of them is missing.
TEST_F(TableDefinitions, AnIndexOnSeveralColumnsKeepsThemInOrder)
{
    auto db = create();
    TableDef def = customerLayout(QStringLiteral("Card1"));
    // The first column of an index stands in its own member and the further ones in the list at
    // the end. fields() joins them, which gives Code, Periode, StatusCust for this one.
    IndexDef byCode{QStringLiteral("ByCodePeriode"), QStringLiteral("Code"), true, false, false,
                    {QStringLiteral("Periode"), QStringLiteral("StatusCust")}};
    def.addIndex(byCode);
    db->appendTableDef(def);
    db->createIndex(QStringLiteral("Card1"), IndexDef{QStringLiteral("ByPeriode"), QStringLiteral("Periode"), true,
                                                      false, false, {QStringLiteral("Code")}});
    // The first column exists and just the further one does not, so checking the leading column
    // alone would let this index through. The list read below shows that nothing was made of it.
    IndexDef missing{QStringLiteral("ByNothing"), QStringLiteral("Code"), true, false, false, {QStringLiteral("Nope")}};
    EXPECT_EQ(errorOf([&] { db->createIndex(QStringLiteral("Card1"), missing); }), err::ItemNotFound);
    db->renameTable(QStringLiteral("Card1"), QStringLiteral("Card"));

    const TableDef read = db->tableDef(QStringLiteral("Card"));
    QStringList indexes;
    for (const IndexDef &index : read.indexes())
        indexes << index.name + QLatin1Char(':') + index.fields().join(u'+');
    // The list also fixes the order of the indexes: those of the layout first, then the one added
    // to the definition, then the one made by createIndex().
    EXPECT_EQ(indexes, (QStringList{QStringLiteral("Ndex:Code"), QStringLiteral("Ndex1:Periode"),
                                    QStringLiteral("ByCodePeriode:Code+Periode+StatusCust"),
                                    QStringLiteral("ByPeriode:Periode+Code")}));
    // A read that names the first two columns finds its rows by both.
    const QString plan = db->queryPlan(QStringLiteral("Select * from Card Where Periode = 3 And Code > ?")).join(u'\n');
    // ByPeriode serves this read with both conditions, since the column compared with = leads and
    // the range on Code follows. Ndex1 could use Periode alone. ByCodePeriode starts with Code,
    // and after a range on its first column an index cannot narrow by the second.
    EXPECT_TRUE(plan.contains(QStringLiteral("(Periode=? AND Code>?)"))) << plan.toStdString();
}

TEST_F(TableDefinitions, AStepNotEndedStoresNothingAndJoinedPartsNest)
{
    auto db = create();
    db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
    {
        // The step goes out of scope without end(), so what was written inside it is undone. That
        // holds for the row from the INSERT statement and for the one added through the record
        // set.
        WriteStep step(QStringLiteral("not ended"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('a')"));
        auto set = db->openRecordset(QStringLiteral("T"));
        set->addNew();
        set->setValue(0, QStringLiteral("b"));
        set->update();
    }
    EXPECT_EQ(db->openRecordset(QStringLiteral("T"))->recordCount(), 0);

    // Three rows are written under this step. 'b' goes with its inner part, and 'a' and 'c' are
    // stored by end().
    WriteStep outer(QStringLiteral("outer"));
    db->execute(QStringLiteral("INSERT INTO T VALUES ('a')"));
    {
        JoinedStep inner(QStringLiteral("inner")); // not done: only its own row goes
        db->execute(QStringLiteral("INSERT INTO T VALUES ('b')"));
    }
    {
        JoinedStep part(QStringLiteral("part"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('c')"));
        // done() is what keeps the part's row when its object is destroyed; the inner step above
        // lacks the call and loses 'b'.
        part.done();
    }
    outer.end();
    // After end() no step is current, although the object still exists. Ending it a second time,
    // as below, is an error and not a silent repeat.
    EXPECT_EQ(WriteStep::current(), nullptr);
    EXPECT_EQ(column(*db, QStringLiteral("Select * from T"), QStringLiteral("Code")),
              (QVariantList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(errorOf([&] { outer.end(); }), err::NoTransaction);
}

TEST_F(TableDefinitions, AStepOutlivesAHandleClosedInsideIt)
{
    auto db = create();
    db->execute(QStringLiteral("CREATE TABLE T (Code Text(5))"));
    // A second handle on the same file, used to look at the table after the first one is closed.
    auto other = open();
    {
        WriteStep step(QStringLiteral("closing"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('a')"));
        db->close();
        // The other handle sees a row that is not yet stored for good, so both handles work inside
        // the same step. Closing db neither ended the step nor undid its row.
        EXPECT_EQ(other->openRecordset(QStringLiteral("T"))->recordCount(), 1);
    } // not ended: the row goes although its handle is closed
    EXPECT_EQ(other->openRecordset(QStringLiteral("T"))->recordCount(), 0);
}

} // namespace

} // namespace table_definition_test
