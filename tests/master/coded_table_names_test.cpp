// Tables named after a code from a request (a sub-route's visit order, a
// hierarchy member's level table, a node's open-outlet counters) on a real
// file: a code with a blank, a dash or brackets reaches its own table and never
// the table an unquoted name would have read ("SR 01" read SubRouteSequenceSR,
// "A(1)" SubRouteSequenceA); a code that cannot stand in a name is refused.
#include "support/DbTestSupport.h"

#include "db/DatabaseFiles.h"
#include "master/ManPowerLevelTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "master/outlets/OutletPositionCounters.h"
#include "platform/engine/Recordset.h"
#include "schema/TableNames.h"

namespace coded_table_names_test {

using namespace cc::master;

namespace {

const QDate kWorkingDate(2004, 3, 5);

// The codes tried on every table: a plain one and three that an unquoted name cuts short.
const QString kCodes[] = {QStringLiteral("SR1"), QStringLiteral("SR 01"), QStringLiteral("SR-01"),
                          QStringLiteral("A(1)")};

// The name an unquoted statement read in place of `base + code + suffix`: the
// base and the code's letters and digits up to the first other character.
QString cutShort(const QString &base, const QString &code)
{
    qsizetype end = 0;
    while (end < code.size() && code[end].isLetterOrNumber())
        ++end;
    return base + code.left(end);
}

class CodedTableNames : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    // A table under the cut-short name with one row in it, for each code that has one.
    void plantDecoys(const QString &base, const QString &columns, const QString &row)
    {
        for (const QString &code : kCodes) {
            const QString decoy = cutShort(base, code);
            if (decoy == base + code || db->tableExists(decoy))
                continue;
            db->execute(QStringLiteral("Create Table %1 (%2)").arg(decoy, columns));
            db->execute(QStringLiteral("Insert into %1 values (%2)").arg(decoy, row));
        }
    }

    // Every planted table still holds its one row, untouched.
    void expectDecoysUntouched(const QString &base, const QString &firstColumn, const QVariant &value)
    {
        for (const QString &code : kCodes) {
            const QString decoy = cutShort(base, code);
            if (decoy == base + code)
                continue;
            const auto rows = db->openRecordset(decoy, cc::engine::RecordsetType::Snapshot);
            ASSERT_FALSE(rows->eof()) << qPrintable(decoy);
            EXPECT_EQ(rows->value(firstColumn), value) << qPrintable(decoy);
            rows->moveNext();
            EXPECT_TRUE(rows->eof()) << qPrintable(decoy);
            rows->close();
        }
    }

    std::shared_ptr<cc::engine::Database> db;
};

QStringList outletsOf(const std::optional<std::vector<geography::SequenceRow>> &order)
{
    QStringList outlets;
    for (const geography::SequenceRow &row : order.value_or(std::vector<geography::SequenceRow>()))
        outlets << row.outletCode.trimmed();
    return outlets;
}

TEST_F(CodedTableNames, AVisitOrderIsKeptInItsOwnSubRoutesTable)
{
    using namespace geography;
    plantDecoys(QStringLiteral("SubRouteSequence"), QStringLiteral("NoUrut Long, OutletCode Text(20), LastUpdate Text(25)"),
                QStringLiteral("1, 'DECOY', 'x'"));
    for (const QString &code : kCodes) {
        SCOPED_TRACE(code.toStdString());
        UpdateSubRouteSequence(*db, {u"C1"_qs, SequenceMode::Place, 1, code, kWorkingDate});
        UpdateSubRouteSequence(*db, {u"C2"_qs, SequenceMode::Place, 1, code, kWorkingDate});
        UpdateSubRouteSequence(*db, {u"C3"_qs, SequenceMode::Place, 9, code, kWorkingDate});
        EXPECT_TRUE(db->tableExists(u"SubRouteSequence"_qs + code + cc::db::dataSuffix()));
        EXPECT_EQ(outletsOf(visitOrder(*db, code)), (QStringList{u"C2"_qs, u"C1"_qs, u"C3"_qs}));
        UpdateSubRouteSequence(*db, {u"C2"_qs, SequenceMode::Remove, 0, code, kWorkingDate});
        deleteSequenceOutlet(*db, code, u"C3"_qs);
        EXPECT_EQ(outletsOf(visitOrder(*db, code)), QStringList{u"C1"_qs});
    }
    expectDecoysUntouched(QStringLiteral("SubRouteSequence"), QStringLiteral("OutletCode"), u"DECOY"_qs);

    // A code that cannot stand in a name: refused, and no table made.
    for (const QString &refused : {u"A]1"_qs, u"A;1"_qs, u"A'1"_qs, QString(21, u'A')}) {
        EXPECT_TRUE(subRouteSequenceTableName(refused).isEmpty()) << qPrintable(refused);
        EXPECT_THROW(UpdateSubRouteSequence(*db, {u"C1"_qs, SequenceMode::Place, 1, refused, kWorkingDate}),
                     std::exception)
            << qPrintable(refused);
        EXPECT_FALSE(visitOrder(*db, refused)) << qPrintable(refused);
    }
}

TEST_F(CodedTableNames, AHierarchyMemberIsKeptInItsOwnLevelTable)
{
    plantDecoys(QStringLiteral("ServerMasterManPowerLevel2"), QStringLiteral("Code Text(20), Name Text(50), Stamp Text(100)"),
                QStringLiteral("'DECOY', 'x', 'x'"));
    for (const QString &code : kCodes) {
        SCOPED_TRACE(code.toStdString());
        const QString table = levelTableName(HierarchyLevel::Level2, code);
        ASSERT_EQ(table, u"ServerMasterManPowerLevel2"_qs + code + cc::db::dataSuffix());
        addLevelMember(*db, HierarchyLevel::Level2, code, u"M1"_qs, u"One"_qs);
        storeLevelMember(*db, table, {u"M2"_qs, u"Two"_qs, u"S"_qs});
        std::vector<LevelMember> members = levelMembers(*db, table);
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0].code.trimmed(), u"M1"_qs);
        removeLevelMember(*db, HierarchyLevel::Level2, code, u"M1"_qs);
        members = levelMembers(*db, table);
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0].code.trimmed(), u"M2"_qs);
        EXPECT_TRUE(emptyLevelTable(*db, table));
        EXPECT_TRUE(levelMembers(*db, table).empty());
    }
    expectDecoysUntouched(QStringLiteral("ServerMasterManPowerLevel2"), QStringLiteral("Code"), u"DECOY"_qs);
    EXPECT_TRUE(levelTableName(HierarchyLevel::Level3, u"M]1"_qs).isEmpty());
}

TEST_F(CodedTableNames, ANodesOpenOutletsAreCountedInItsOwnTable)
{
    using cc::schema::OutletLevel;
    const QString base = QStringLiteral("OutletPositionSubRoute");
    plantDecoys(base, QStringLiteral("KeyCode Text(20), TotalOpenOutlets Double"), QStringLiteral("'T1', 50"));
    const std::vector<QString> types{u"T1"_qs};
    for (const QString &code : kCodes) {
        SCOPED_TRACE(code.toStdString());
        const outlets::OutletCounter counter{OutletLevel::SubRoute, code};
        const QString table = outlets::outletCounterTableName(OutletLevel::SubRoute, code);
        ASSERT_EQ(table, base + code + cc::db::dataSuffix());
        EXPECT_EQ(table, geography::outletPositionTableName(OutletLevel::SubRoute, code));
        ASSERT_TRUE(outlets::UpdateOutletPosition(*db, counter, u"T1"_qs, geography::CounterStep::Add, types));
        ASSERT_TRUE(outlets::UpdateOutletPosition(*db, counter, u"T1"_qs, geography::CounterStep::Add, types));
        geography::UpdateOutletPositionOpenOutlets(*db, counter, u"T1"_qs, geography::CounterStep::TakeOff);
        const auto rows = outlets::outletPositionRows(*db, table);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(rows->front().totalOpenOutlets, 1);
        EXPECT_EQ(geography::openOutletTotal(*db, table), 1);
    }
    expectDecoysUntouched(base, QStringLiteral("TotalOpenOutlets"), QVariant(50.0));
    EXPECT_FALSE(outlets::UpdateOutletPosition(*db, {OutletLevel::SubRoute, u"S[1"_qs}, u"T1"_qs,
                                               geography::CounterStep::Add, types));
}

} // namespace

} // namespace coded_table_names_test
