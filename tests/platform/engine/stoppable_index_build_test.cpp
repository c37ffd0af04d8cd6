// An index built with a stop check: a stop while the engine builds it undoes
// that index alone (the writes made before it are stored, not lost with it),
// the file takes further writes and the same index again, and inside a write
// step the build is refused, since a stop would end the step's transaction.
#include "support/DbTestSupport.h"

#include "platform/engine/Recordset.h"

namespace stoppable_index_build_test {

using namespace cc::engine;
using namespace cc::engine::test;

namespace {

const QString kTable = QStringLiteral("Calls");
const IndexDef kIndex{QStringLiteral("Salesman"), QStringLiteral("Salesman")};

class StoppableIndexBuild : public DbTest
{
protected:
    void SetUp() override
    {
        db_ = create();
        db_->execute(QStringLiteral("CREATE TABLE Calls (Salesman Text(12), Amount Long)"));
        // Rows enough for the engine to ask the check while it builds.
        db_->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES ('FIRST', 1)"));
        for (int i = 0; i < 12; ++i)
            db_->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) SELECT Salesman, Amount + 1 FROM Calls"));
    }

    int rows()
    {
        auto set = db_->openRecordset(kTable);
        const int count = set->recordCount();
        set->close();
        return count;
    }

    std::shared_ptr<Database> db_;
};

} // namespace

TEST_F(StoppableIndexBuild, AStopUndoesTheIndexAloneAndTheFileGoesOn)
{
    // A write of the turn, not committed yet when the build begins.
    db_->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES ('LAST', 0)"));
    const int written = rows();
    EXPECT_EQ(errorOf([&] { db_->createIndex(kTable, kIndex, [] { return true; }); }), err::Stopped);
    EXPECT_FALSE(db_->indexNames(kTable).contains(kIndex.name));

    db_->close();
    Engine::instance().closeAll();
    db_ = open();
    EXPECT_EQ(rows(), written);
    EXPECT_FALSE(db_->indexNames(kTable).contains(kIndex.name));

    {
        WriteStep step(QStringLiteral("writes"));
        db_->execute(QStringLiteral("INSERT INTO Calls (Salesman, Amount) VALUES ('NEXT', 0)"));
        EXPECT_EQ(errorOf([&] { db_->createIndex(kTable, kIndex, [] { return false; }); }), err::WriteStepOpen);
        step.end();
    }
    db_->createIndex(kTable, kIndex, [] { return false; });
    db_->close();
    Engine::instance().closeAll();
    db_ = open();
    EXPECT_EQ(rows(), written + 1);
    EXPECT_TRUE(db_->indexNames(kTable).contains(kIndex.name));
}

} // namespace stoppable_index_build_test
