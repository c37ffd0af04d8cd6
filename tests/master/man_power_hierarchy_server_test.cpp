// The man-power hierarchy through the real server: placing and removing members,
// the download bottom-up with its acknowledgements and the level-0 list, the
// batches of the "Turbo" requests and their prefix, and the level upload.
#include "MasterServer.h"

namespace man_power_hierarchy_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

// Checks the wire texts of the hierarchy commands character by character, then the tables they
// leave behind. The helpers build fixed-width requests and expected records, so every offset in
// the tests follows from their field widths. A download is a dialogue: the server sends one record
// or batch and goes on after the client's acknowledgement, so the order of reads and sends
// matters. Man-power must be added before it can be placed or uploaded. Tables are read directly
// only between stop() and the next startServing().
class ManPowerHierarchy : public MasterServer {
protected:
    // An ASSERT in a helper returns from the helper alone, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    void addAll(const QStringList &codes, const QString &title = QStringLiteral("Salesman"))
    {
        cc::test::TestClient c = client();
        for (const QString &code : codes) {
            c.send(addManPower({.code = code, .title = title}));
            ASSERT_TRUE(c.readText().startsWith(u"@@ADDMANPOWERDONE@@")) << qPrintable(code);
        }
    }

    // An empty executive or level2 still fills its 20 blanks, which keeps the member at the same
    // offset whatever its level.
    static QString place(const QString &action, const QString &mark, const QString &executive, const QString &level2,
                         const QString &member)
    {
        return QStringLiteral("@@SaveManPowerHierarchy@@") + padRight(action, 20) + padRight(mark, 20)
               + padRight(executive, 20) + padRight(level2, 20) + padRight(member, 20);
    }

    // first is "1" on the record that opens a node's table and "0" on those after it: under M1, S1
    // carries "1" and S2 "0".
    static QString levelRecord(int level, bool first, const QString &node, const QString &code, const QString &name,
                               const QString &stamp)
    {
        return QStringLiteral("@@RecNo:@@") + padRight(first ? u"1" : u"0", 20) + padRight(node, 20)
               + QStringLiteral("@@SendingLevel%1@@").arg(level) + padRight(code, 20) + padRight(name, 50) + stamp;
    }

    // Unlike the download, the flag is one unpadded character. The tail is the level digit
    // followed by the node, and it becomes part of the table name: "2E1" ends up in
    // ServerMasterManPowerLevel2E1ZCC, while "0" addresses the man-power row itself.
    static QString upload(bool first, const QString &tail, const QString &code, const QString &name,
                          const QString &stamp)
    {
        return (first ? u"1"_qs : u"0"_qs) + u"@@ServerMasterManPowerLevel"_qs + tail + u"@@"_qs + padRight(code, 20)
               + padRight(name, 50) + stamp;
    }

    QStringList codesOf(const QString &table)
    {
        auto db = openCurrent();
        QStringList codes;
        // A missing table gives the same empty list as an empty one, so isEmpty() on the result
        // does not tell the two apart.
        if (db->tableExists(table)) {
            auto rows = db->openRecordset(QStringLiteral("Select Code from ") + table + QStringLiteral(" order by Code"));
            for (; !rows->eof(); rows->moveNext())
                codes << rows->value(0).toString();
            rows->close();
        }
        db->close();
        return codes;
    }
};

const QString kDone = QStringLiteral("@@SaveManPowerHierarchyIsDone@@");
const QString kNotDone = QStringLiteral("@@SaveManPowerHierarchyIsNotDone@@");
const QString kAccepted = QStringLiteral("@@ServerMasterManPowerLevel-Accepted@@");

} // namespace

TEST_F(ManPowerHierarchy, MembersArePlacedAndTheHierarchyGoesDownBottomUpWithTheManPowerList)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(addAll({u"E1"_qs, u"M1"_qs, u"S1"_qs, u"S2"_qs}));
    cc::test::TestClient c = client();
    // Superiors come before their members: E1, then M1 under it, then S1 and S2 under both. The
    // last three requests are answered as done too, so the answer alone does not show whether
    // anything changed; the stamp and the download below do.
    for (const QString &request : {place(u"$Organize$"_qs, u"X"_qs, {}, {}, u"E1"_qs),
                                   place(u"$Organize$"_qs, u"X"_qs, u"E1"_qs, {}, u"M1"_qs),
                                   place(u"$Organize$"_qs, u"X"_qs, u"E1"_qs, u"M1"_qs, u"S1"_qs),
                                   place(u"$Organize$"_qs, u"X"_qs, u"E1"_qs, u"M1"_qs, u"S2"_qs),
                                   place(u"$Organize$"_qs, u"X"_qs, u"E1"_qs, u"M1"_qs, u"S2"_qs), // again: no twin
                                   place(u"$Organize$"_qs, u"X"_qs, {}, u"M1"_qs, u"S1"_qs),       // no level
                                   place(u"$Shuffle$"_qs, u"X"_qs, {}, {}, u"S1"_qs)}) {
        c.send(request);
        EXPECT_EQ(c.readText(), kDone) << qPrintable(request);
    }
    // Refused are a code that is not in the man-power list and, next, a request with another
    // marker and no fields.
    c.send(place(u"$Organize$"_qs, u"X"_qs, {}, {}, u"NOBODY"_qs));
    EXPECT_EQ(c.readText(), kNotDone);
    c.send(u"@@SaveManPowerHierarchy-FoUp@@"_qs);
    EXPECT_EQ(c.readText(), kNotDone);

    // Three tags of 18 characters, one for each level above the member, fill the 54 of the Stamp.
    const QString stampS1 = QStringLiteral("Level1Executive   Level2E1          Level3M1          ");
    // 16 is the length of the "@@FindManPower@@" marker; the Stamp starts at 760 in the record
    // behind it.
    EXPECT_EQ(ask(findManPower(u"S1"_qs)).mid(16 + 760, 54), stampS1);
    // A placed man-power is kept by a delete.
    EXPECT_EQ(ask(deleteManPower(u"S1"_qs)), u"@@DELETERECORDMANPOWERis@@ 4"_qs);

    c.send(u"@@GetAllManPowerHierarchy@@"_qs);
    const QString name = QStringLiteral("Budi Santoso");
    EXPECT_EQ(c.readText(), levelRecord(3, true, u"M1"_qs, u"S1"_qs, name, u" "_qs));
    EXPECT_TRUE(c.quietFor(300)); // no watchdog on level records
    c.send(u"@@HierarchyLevel3Accepted@@"_qs);
    EXPECT_EQ(c.readText(), levelRecord(3, false, u"M1"_qs, u"S2"_qs, name, u" "_qs));
    c.send(u"@@HierarchyLevel3Accepted@@"_qs);
    // S2 was placed twice, yet its single record is followed at once by level 2, so its table
    // holds it once.
    EXPECT_EQ(c.readText(), levelRecord(2, true, u"E1"_qs, u"M1"_qs, name, u" "_qs));
    c.send(u"@@HierarchyLevel2Accepted@@"_qs);
    EXPECT_EQ(c.readText(), levelRecord(1, true, u"Executive"_qs, u"E1"_qs, name, u" "_qs));
    c.send(u"@@HierarchyLevel1Accepted@@"_qs);
    QStringList level0;
    for (int i = 0; i < 4; ++i) {
        level0 << c.readText();
        c.send(u"@@HierarchyLevel0Accepted@@"_qs); // 5 moves the level-0 list on
    }
    // Read after the fourth acknowledgement: the end message also waits for the last record to be
    // confirmed.
    EXPECT_EQ(c.readText(), u"@@SendingAllManPowerHierarchyisDone@@"_qs);
    ASSERT_EQ(level0.size(), 4);
    // The list comes in code order, E1, M1, S1, S2, so index 2 is S1.
    const QString s1 = level0[2];
    // 17 for the marker, then 20 + 50 + 54 + 20 + 20 + 20 for the fields.
    ASSERT_EQ(s1.size(), 201);
    EXPECT_EQ(s1.left(17), u"@@SendingLevel0@@"_qs);
    EXPECT_EQ(s1.mid(17, 20), padRight(u"S1", 20));
    // One 50-wide field carries two values: the name in its first 25 characters and the title from
    // the 26th.
    EXPECT_EQ(s1.mid(37, 50), padRight(padRight(name, 25) + u"Salesman"_qs, 50));
    EXPECT_EQ(s1.mid(87, 54), stampS1);
    EXPECT_EQ(s1.mid(141, 20), padRight(u"pw", 20));
    EXPECT_EQ(s1.mid(161, 20), padRight(u"0", 20));
    EXPECT_EQ(s1.mid(181, 20), padRight(u"4", 20));

    // Removed: its Stamp blank, gone from its level table.
    c.send(place(u"$Remove$"_qs, u"X"_qs, u"E1"_qs, u"M1"_qs, u"S2"_qs));
    EXPECT_EQ(c.readText(), kDone);
    EXPECT_EQ(ask(findManPower(u"S2"_qs)).mid(16 + 760, 54), QString(54, u' '));
    c.send(u"@@GetAllManPowerHierarchy@@"_qs);
    EXPECT_EQ(c.readText(), levelRecord(3, true, u"M1"_qs, u"S1"_qs, name, u" "_qs));
    // This acknowledgement moves a level record on just as the one naming its level does. Level 2
    // comes next, which shows that S2 has left M1's table.
    c.send(u"@@HierarchyLevel0To3Accepted@@"_qs);
    EXPECT_EQ(c.readText(), levelRecord(2, true, u"E1"_qs, u"M1"_qs, name, u" "_qs));

    // The plain list alone: no hierarchy; a level-0 record is resent on its watchdog.
    cc::test::TestClient plain = client();
    plain.send(u"@@GetMasterAllManPower@@"_qs);
    const QString first = plain.readText();
    EXPECT_TRUE(first.startsWith(u"@@SendingLevel0@@E1"));
    // Nothing was sent since the first read, so the same text can only be a repeat.
    EXPECT_EQ(plain.readText(), first);
}

TEST_F(ManPowerHierarchy, TheTurboListGoesInBatchesOf24Then25AndTakesAPrefix)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    QStringList codes;
    // Two digits with a leading zero make text order equal number order, which the checks on the
    // first code of each batch rely on.
    for (int i = 1; i <= 50; ++i)
        codes << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 25; ++i)
        codes << QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 24; ++i)
        codes << QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_NO_FATAL_FAILURE(addAll(codes));
    const int kRecord = 144;
    const QString batch = QStringLiteral("@@SendingAllManPowerInProgress@@");
    const QString closing = QStringLiteral("@@SendingAllManPowerHierarchyTurboisDone@@");
    auto turbo = [&](const QString &prefix) {
        cc::test::TestClient c = client();
        c.send(QStringLiteral("@@GetMasterAllManPowerTurbo@@$$") + prefix);
        QStringList messages;
        // Only in-progress batches are acknowledged. The closing text ends the loop, and so does
        // any other text, which then fails the checks on the list.
        for (;;) {
            const QString text = c.readText();
            messages << text;
            if (!text.startsWith(batch))
                break;
            c.send(u"@@HierarchyLevel0Accepted@@"_qs);
        }
        return messages;
    };
    const QStringList p = turbo(u"P"_qs);
    ASSERT_EQ(p.size(), 3);
    // The number is one more than the records sent so far: 24 are out (P01 to P24) and P25 opens
    // the next batch. After 25 more it reads 50, and P50 is left for the closing message.
    EXPECT_EQ(p[0].mid(batch.size(), 20), padRight(u"25", 20));
    EXPECT_EQ(p[0].size() - batch.size() - 20, 24 * kRecord);
    EXPECT_EQ(p[0].mid(batch.size() + 20, 20), padRight(u"P01", 20));
    EXPECT_EQ(p[1].mid(batch.size(), 20), padRight(u"50", 20));
    EXPECT_EQ(p[1].size() - batch.size() - 20, 25 * kRecord);
    EXPECT_EQ(p[1].mid(batch.size() + 20, 20), padRight(u"P25", 20));
    EXPECT_EQ(p[2], closing + p[2].mid(closing.size()));
    EXPECT_EQ(p[2].size() - closing.size(), kRecord);
    EXPECT_EQ(p[2].mid(closing.size(), 20), padRight(u"P50", 20));

    const QStringList q = turbo(u"Q"_qs);
    ASSERT_EQ(q.size(), 2);
    EXPECT_EQ(q[0].size() - batch.size() - 20, 24 * kRecord);
    EXPECT_EQ(q[1].mid(closing.size(), 20), padRight(u"Q25", 20));

    // The lower-case prefix finds the R codes as well.
    const QStringList r = turbo(u"r"_qs); // 24: the closing batch alone
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].size() - closing.size(), 24 * kRecord);
    // P10 to P19 match, ten records, too few for an in-progress batch.
    const QStringList p1 = turbo(u"P1"_qs);
    ASSERT_EQ(p1.size(), 1);
    EXPECT_EQ(p1[0].size() - closing.size(), 10 * kRecord);
    // With no match the closing text still comes, with nothing behind it.
    EXPECT_EQ(turbo(u"Z"_qs), QStringList{closing});
}

TEST_F(ManPowerHierarchy, LevelRecordsAreUploadedTheFirstEmptyingItsTableAndAHostileTailIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(addAll({u"E1"_qs, u"M1"_qs, u"M2"_qs}));
    cc::test::TestClient c = client();
    c.send(u"@@SendingHierarchy@@"_qs);
    EXPECT_EQ(c.readText(), u"@@HierarchyReadyToAccept@@"_qs);
    const QString stamp = QStringLiteral("Level1Executive   Level2E1          ");
    // The third record has the flag "0" and adds to the table the second one opened. The unknown
    // code is accepted like the others, so an upload does not stall on it.
    for (const QString &record : {upload(true, u"1Executive"_qs, u"E1"_qs, u"Boss"_qs, u"Level1Executive"_qs),
                                  upload(true, u"2E1"_qs, u"M1"_qs, u"Mid one"_qs, stamp),
                                  upload(false, u"2E1"_qs, u"M2"_qs, u"Mid two"_qs, stamp),
                                  upload(false, u"2E1"_qs, u"NOBODY"_qs, u"Ghost"_qs, stamp),  // dropped
                                  upload(true, u"0"_qs, u"M1"_qs, QString(30, u'n'), stamp)}) { // man-power row
        c.send(record);
        EXPECT_EQ(c.readText(), kAccepted) << qPrintable(record.left(40));
    }
    // None of these tails is a level digit with a plain node, or "0" alone. All carry the first
    // flag, the one that empties a table, so the refusal has to come before that step.
    for (const QString &hostile : {upload(true, u"2E1'; Delete from ServerMasterManPowerZCC"_qs, u"M1"_qs, {}, {}),
                                   upload(true, u"Customer"_qs, u"M1"_qs, {}, {}),
                                   upload(true, u"0Level0"_qs, u"M1"_qs, {}, {})}) {
        c.send(hostile);
        EXPECT_EQ(c.readText(), u"@@ERRORServerMasterManPowerLevel@@The level table is not one of the hierarchy's."_qs);
    }
    const QString m1 = ask(findManPower(u"M1"_qs)).mid(16);
    // Of the 30 characters uploaded as the name, 25 are kept.
    EXPECT_EQ(m1.mid(20, 50), padRight(QString(25, u'n'), 50));
    EXPECT_EQ(m1.mid(760, 54), padRight(stamp, 54));

    // A first record again: the table holds only what follows.
    c.send(upload(true, u"2E1"_qs, u"M2"_qs, u"Mid two"_qs, stamp));
    EXPECT_EQ(c.readText(), kAccepted);
    ASSERT_TRUE(stop());
    // M1, uploaded to this table earlier, is gone because the repeated first record emptied it.
    EXPECT_EQ(codesOf(u"ServerMasterManPowerLevel2E1ZCC"_qs), QStringList{u"M2"_qs});
    EXPECT_EQ(codesOf(u"ServerMasterManPowerLevel1ExecutiveZCC"_qs), QStringList{u"E1"_qs});
    // The level-0 upload had the first flag too, yet all three man-power rows remain: there it
    // updates a row and empties nothing.
    EXPECT_EQ(codesOf(u"ServerMasterManPowerZCC"_qs).size(), 3);

    ASSERT_NO_FATAL_FAILURE(startServing());
    // The earlier client belonged to the server that was stopped, so a new connection is needed.
    cc::test::TestClient again = client();
    again.send(u"@@DeleteLevel1Executive@@"_qs);
    EXPECT_EQ(again.readText(), kAccepted);
    ASSERT_TRUE(stop());
    // Deleting level 1 also clears the level-2 table of E1, who stood under it.
    EXPECT_TRUE(codesOf(u"ServerMasterManPowerLevel2E1ZCC"_qs).isEmpty());
    EXPECT_TRUE(codesOf(u"ServerMasterManPowerLevel1ExecutiveZCC"_qs).isEmpty());
}

} // namespace man_power_hierarchy_server_test
