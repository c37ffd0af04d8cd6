// The documents, the competitor products and the priced-stock check settings
// through the real server: both families through one table of cases, the
// listing's acknowledgements and watchdog, missing tables, dates, quotes, and
// the settings' default row and flags.
#include "../startup/RunningServer.h"
#include "support/TextPrinters.h"

#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Numbers.h"

#include <QDir>

namespace reference_server_test {

using namespace cc::startup::test;
using cc::test::TestClient;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\nRefreshSeconds=1\n[Net]\nGiveUpSeconds="
    + QByteArray::number(cc::test::giveUpSeconds(20)) + "\n";
const QString kLink = QStringLiteral("demolink");

// Pads with blanks and, because of the last argument, cuts a longer value, so an overlong text
// cannot push the following columns out of place. For example, field("5", 20) is "5" and 19
// blanks.
QString field(const QString &value, int width)
{
    return value.leftJustified(width, u' ', true);
}

// What differs between the two families on the wire.
struct Family {
    const char *name;
    QString table;
    QString list, find, save, remove, accepted;
    QString record, end, found, notFound, saved, deleted;
    // Differs from fourthOnWire on purpose: a document sends a date text and gets a day number
    // back, a competitor sends blanks around the word and gets it back trimmed.
    QString fourthSent;     // the fourth column of a save
    QString fourthOnWire;   // as the listing and the find send it back
    // Whole texts, marker included. A documents record is 17 characters of marker plus columns of
    // 20 + 50 + 50 + 20, which gives 157. The find reply leaves out the key column, so it is 17 +
    // 120 = 137. The competitor markers are 25 and 26 characters, hence 165 and 146.
    int recordLength, foundLength;
};

// The order matters: other tests take kFamilies[0] as the documents and kFamilies[1] as the
// competitors.
const Family kFamilies[] = {
    // 38791: 15 March 2006 as its day number.
    {"documents", u"ServerMasterDocumentZCC"_qs, u"@@GetAllDocuments@@"_qs, u"@@FindDocument@@"_qs,
     u"@@AddDocuments@@"_qs, u"@@DeleteDocument@@"_qs, u"@@DocumentsInfo-Accepted@@"_qs, u"@@DocumentsInfo@@"_qs,
     u"@@EOF-AllDocument@@"_qs, u"@@DocumentFound@@"_qs, u"@@DocumentNotFound@@"_qs, u"@@AddDocumentIsDone@@"_qs,
     u"@@DeletingDocumentIsDone@@"_qs, u"15/03/2006"_qs, u"38791"_qs, 157, 137},
    {"competitors", u"ServerMasterProductCompetitorZCC"_qs, u"@@GetAllProductCompetitor@@"_qs,
     u"@@FindProductCompetitor@@"_qs, u"@@AddProductCompetitor@@"_qs, u"@@DeleteProductCompetitor@@"_qs,
     u"@@ProductCompetitorInfo-Accepted@@"_qs, u"@@ProductCompetitorInfo@@"_qs, u"@@EOF-AllProductCompetitor@@"_qs,
     u"@@ProductCompetitorFound@@"_qs, u"@@ProductCompetitorNotFound@@"_qs, u"@@AddProductCompetitorIsDone@@"_qs,
     u"@@DeletingProductCompetitorIsDone@@"_qs, u" Soaps "_qs, u"Soaps"_qs, 165, 146},
};

class ReferenceServer : public RunningServer {
protected:
    // A fatal assertion in here leaves this helper alone, not the test that called it. That is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE. A test may call it again after stop() to serve
    // the same folder anew.
    void serve()
    {
        start(kDemo, kLink);
        ASSERT_TRUE(listens({ports.clientModule}));
    }

    // A connection that outlives one reply, which a listing needs because its acknowledgements go
    // back on the connection that asked. ask() suits the commands with a single reply. The
    // connection check is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    std::unique_ptr<TestClient> client()
    {
        auto c = std::make_unique<TestClient>(ports.clientModule, serverVersionTag(), kLink, server->working());
        EXPECT_TRUE(c->isConnected());
        return c;
    }

    // One request, one reply, on a connection of its own.
    QString ask(const QString &text) { return answer(ports.clientModule, kLink, text); }

    // Only while no server runs: the server holds the file.
    std::shared_ptr<cc::engine::Database> openCurrent()
    {
        EXPECT_FALSE(server && server->running()) << "the current database is opened while the server runs";
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        return cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            QDir(folder()).filePath(u"SvrCC/SvrSumCC.ZCC"_qs), false, false,
            u";pwd=demo"_qs + pieces.CurrentMidPart + u"demo"_qs);
    }

    // Call it after stop(). It closes the database before returning, so that a following serve()
    // finds the file free.
    bool tableExists(const QString &table)
    {
        auto db = openCurrent();
        const bool exists = db->tableExists(table);
        db->close();
        return exists;
    }
};

// The 140 characters after the command are read by position: key at 0, name at 20, description at
// 70, fourth column at 120. The description is derived from the name, so a test that knows the
// name can predict both columns.
QString saveText(const Family &f, const QString &key, const QString &name, const QString &fourth)
{
    return f.save + field(key, 20) + field(name, 50) + field(u"About "_qs + name, 50) + field(fourth, 20);
}

// The record that a row stored through saveText() should come back as: the same columns behind
// another marker, with the fourth one in its returned form.
QString listRecord(const Family &f, const QString &key, const QString &name)
{
    return f.record + field(key, 20) + field(name, 50) + field(u"About "_qs + name, 50) + field(f.fourthOnWire, 20);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Family. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const Family &family, std::ostream *out)
{
    *out << family.name;
}

class EachReferenceFamily : public ReferenceServer, public ::testing::WithParamInterface<Family> {};

// Reads the whole listing, acknowledging each record; the end marker last.
QStringList readListing(TestClient &c, const Family &f)
{
    // The result holds the closing text too, so a listing of two rows gives three entries. Any
    // text that is not a record stops the loop, an error reply included, and the caller's
    // comparison then shows it.
    QStringList texts;
    for (;;) {
        const QString text = c.readText();
        texts << text;
        if (!text.startsWith(f.record))
            return texts;
        // Reached for records alone: the closing text has already returned above and so stays
        // unacknowledged.
        c.send(f.accepted);
    }
}

} // namespace

TEST_P(EachReferenceFamily, SavesFindsListsAndDeletesByKey)
{
    const Family &f = GetParam();
    ASSERT_NO_FATAL_FAILURE(serve());
    // Saved out of key order, so that the sorted listing below cannot be mere insertion order. The
    // third key carries a quote to show that it is taken literally.
    for (const QString &key : {u"B2"_qs, u"A1"_qs, u"O'Neil"_qs})
        EXPECT_EQ(ask(saveText(f, key, u"Old "_qs + key, f.fourthSent)), f.saved) << qPrintable(key);
    // An existing key: changed, not added; blanks around the key play no part.
    EXPECT_EQ(ask(saveText(f, u"  A1"_qs, u"New"_qs, f.fourthSent)), f.saved);

    // The blank before the key is part of the test: the find has to ignore it just as the save
    // did.
    const QString found = ask(f.find + u" A1"_qs);
    EXPECT_EQ(found.size(), f.foundLength);
    EXPECT_EQ(found, f.found + field(u"New"_qs, 50) + field(u"About New"_qs, 50) + field(f.fourthOnWire, 20));
    // Seven characters after the marker are enough to recognise the row: "Old O'N" is the start of
    // "Old O'Neil".
    EXPECT_EQ(ask(f.find + u"O'Neil"_qs).left(f.found.size() + 7), f.found + u"Old O'N"_qs);
    EXPECT_EQ(ask(f.find + u"Z9"_qs), f.notFound);

    auto c = client();
    c->send(f.list);
    const QStringList listing = readListing(*c, f);
    EXPECT_EQ(listing, (QStringList{listRecord(f, u"A1"_qs, u"New"_qs), listRecord(f, u"B2"_qs, u"Old B2"_qs),
                                    listRecord(f, u"O'Neil"_qs, u"Old O'Neil"_qs), f.end}));
    EXPECT_EQ(listing.front().size(), f.recordLength);
    EXPECT_TRUE(c->quietFor(300)) << "the end marker is not acknowledged and nothing follows it";

    EXPECT_EQ(ask(f.remove + u"O'Neil"_qs), f.deleted);
    // Deleting a key that does not exist gets the same reply as a real deletion, so the reply does
    // not tell whether a row was removed. The finds that follow do.
    EXPECT_EQ(ask(f.remove + u"NoSuchKey"_qs), f.deleted);
    EXPECT_EQ(ask(f.find + u"O'Neil"_qs), f.notFound);
    // The reply is identical to the one before the deletions, so the other key's row was left
    // untouched.
    EXPECT_EQ(ask(f.find + u"A1"_qs), found);
}

TEST_P(EachReferenceFamily, TheNextRecordWaitsForTheAcknowledgementAndTheWatchdogSendsTheSameAgain)
{
    const Family &f = GetParam();
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(ask(saveText(f, u"K1"_qs, u"One"_qs, f.fourthSent)), f.saved);
    EXPECT_EQ(ask(saveText(f, u"K2"_qs, u"Two"_qs, f.fourthSent)), f.saved);

    auto c = client();
    c->send(f.list);
    const QString first = listRecord(f, u"K1"_qs, u"One"_qs);
    EXPECT_EQ(c->readText(), first);
    // No acknowledgement: the same record again after the watchdog (701 ms), and again.
    EXPECT_EQ(c->readText(), first);
    // A second repeat shows that the watchdog starts again after it has fired, rather than
    // resending once.
    EXPECT_EQ(c->readText(), first);
    c->send(f.accepted);
    // The watchdog may fire just before the server reads the acknowledgement, so further copies of
    // the first record can still be on their way. Comparing the very next text directly would make
    // the test depend on timing.
    QString next = c->readText();
    while (next == first) // a resend that crossed the acknowledgement
        next = c->readText();
    EXPECT_EQ(next, listRecord(f, u"K2"_qs, u"Two"_qs));
    c->send(f.accepted);
    EXPECT_EQ(c->readText(), f.end);

    // A connection closed in the middle ends its listing; the server serves on.
    auto closing = client();
    closing->send(f.list);
    EXPECT_EQ(closing->readText(), first);
    closing->close();
    auto after = client();
    after->send(f.list);
    // Two records and the end marker: the abandoned listing neither removed rows nor shifted where
    // a new listing starts.
    EXPECT_EQ(readListing(*after, f).size(), 3);
}

// The generated name becomes part of the test's name, so each family's name must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ReferenceTables, EachReferenceFamily, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family> &info) { return info.param.name; });

TEST_F(ReferenceServer, MissingTablesAreMadeByListingFindAndSaveNeverByTheDelete)
{
    const Family &documents = kFamilies[0];
    const Family &competitors = kFamilies[1];
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(ask(documents.remove + u"K1"_qs), documents.deleted);
    EXPECT_EQ(ask(competitors.remove + u"K1"_qs), competitors.deleted);
    // The server has to be down before tableExists() opens the file. The same order, stop and then
    // open, holds for the next round.
    ASSERT_TRUE(stop());
    EXPECT_FALSE(tableExists(documents.table));
    EXPECT_FALSE(tableExists(competitors.table));

    ASSERT_NO_FATAL_FAILURE(serve());
    // Each round uses a different request per table: here the listing has to make the documents
    // table and the find the competitors table.
    EXPECT_EQ(ask(documents.list), documents.end); // the end marker alone
    EXPECT_EQ(ask(competitors.find + u"K1"_qs), competitors.notFound);
    ASSERT_TRUE(stop());
    {
        auto db = openCurrent();
        EXPECT_TRUE(db->tableExists(documents.table));
        EXPECT_TRUE(db->tableExists(competitors.table));
        // Both tables are dropped again so that the saves of the last round start without them.
        db->execute(u"DROP TABLE "_qs + documents.table);
        db->execute(u"DROP TABLE "_qs + competitors.table);
        db->close();
        // The test's own engine must let go of the file before the server is started on it once
        // more.
        cc::engine::Engine::instance().closeAll();
    }

    ASSERT_NO_FATAL_FAILURE(serve());
    for (const Family &f : kFamilies) {
        EXPECT_EQ(ask(saveText(f, u"K1"_qs, u"Made"_qs, f.fourthSent)), f.saved);
        auto c = client();
        c->send(f.list);
        EXPECT_EQ(readListing(*c, f), (QStringList{listRecord(f, u"K1"_qs, u"Made"_qs), f.end}));
    }
}

TEST_F(ReferenceServer, ADocumentSavedWithADateTextOrADayNumberListsTheSameDay)
{
    const Family &f = kFamilies[0];
    ASSERT_NO_FATAL_FAILURE(serve());
    const QString dayNumber = u"38791"_qs; // 15 March 2006
    // New rows with a date text and with a day number, then each saved again the other way.
    EXPECT_EQ(ask(saveText(f, u"T"_qs, u"Text"_qs, u"15/03/2006"_qs)), f.saved);
    EXPECT_EQ(ask(saveText(f, u"N"_qs, u"Number"_qs, dayNumber)), f.saved);
    EXPECT_EQ(ask(saveText(f, u"T"_qs, u"Text"_qs, dayNumber)), f.saved);
    EXPECT_EQ(ask(saveText(f, u"N"_qs, u"Number"_qs, u"15 Mar 2006"_qs)), f.saved);
    // An empty date is accepted and stored as day 0, unlike the unreadable dates further down.
    EXPECT_EQ(ask(saveText(f, u"Z"_qs, u"Zero"_qs, QString())), f.saved);

    auto c = client();
    c->send(f.list);
    const QStringList listing = readListing(*c, f);
    // N, T and Z in key order, then the end marker. The fixed indexes below rely on this, hence
    // the fatal assertion.
    ASSERT_EQ(listing.size(), 4);
    // Rows N and T, which were each saved once as a text and once as a number. The offset 120
    // skips key, name and description (20 + 50 + 50) to reach the date column.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(listing[i].mid(f.record.size() + 120, 20), field(dayNumber, 20)) << qPrintable(listing[i]);
    EXPECT_EQ(listing[2].mid(f.record.size() + 120, 20), field(u"0"_qs, 20));

    // A date field that is neither refuses the save and changes nothing.
    EXPECT_EQ(ask(saveText(f, u"T"_qs, u"Changed"_qs, u"soon"_qs)).left(23), u"@@ERRORAddDocuments@@Th"_qs);
    // No such day or month exists, and the key is new: a refused save must not leave a new row
    // behind either.
    EXPECT_EQ(ask(saveText(f, u"Q"_qs, u"New"_qs, u"32/13/2006"_qs)).left(21), u"@@ERRORAddDocuments@@"_qs);
    // The refused save carried the name "Changed", so finding "Text" proves that no column was
    // written before the date was rejected.
    EXPECT_EQ(ask(f.find + u"T"_qs).mid(f.found.size(), 4), u"Text"_qs);
    EXPECT_EQ(ask(f.find + u"Q"_qs), f.notFound);
}

TEST_F(ReferenceServer, ThePricedStockSettingsStartAtTheirDefaultsAndTheSaveChangesOnlyTheFlags)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    const QString find = u"@@FindStatusCheckPricedStock@@"_qs;
    const QString save = u"@@SaveStatusCheckPricedStock@@"_qs;
    const QString done = u"@@SaveStatusCheckPricedStockIsDone@@"_qs;
    // Builds the whole find reply: the two flags and then MinCredit, each in 20 characters.
    const auto found = [](const char *a, const char *b, const char *c) {
        return u"@@StatusFound@@"_qs + field(QLatin1String(a), 20) + field(QLatin1String(b), 20)
               + field(QLatin1String(c), 20);
    };
    EXPECT_EQ(ask(find), found("1", "1", "500000")); // the table is made with its default row

    struct Case {
        QString stock, byWareHouse;
        QString reply;
        // The complete find reply expected once the case has run.
        QString after;
    };
    // The cases share one server and one row, so their order matters. The two refused ones expect
    // the 4 and 1 left by the case before them. Flags are 16-bit, from -32768 to 32767, so 70000
    // and -40000 do not fit. In the last case the stock flag 1 would fit, yet 4 stays: one bad
    // flag stops both.
    const Case cases[] = {
        {u"5"_qs, QString(), done, found("5", "0", "500000")},        // blank stores 0
        {u"abc"_qs, u" 2x"_qs, done, found("0", "2", "500000")},      // letters store 0
        {u"3.5"_qs, u"1"_qs, done, found("4", "1", "500000")},        // rounded half to even
        {u"70000"_qs, u"1"_qs, u"@@ERRORSaveStatusCheckPricedStock@@"_qs, found("4", "1", "500000")},
        {u"1"_qs, u"-40000"_qs, u"@@ERRORSaveStatusCheckPricedStock@@"_qs, found("4", "1", "500000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.stock + u'/' + c.byWareHouse));
        const QString reply = ask(save + field(c.stock, 20) + field(c.byWareHouse, 20));
        // Compared by prefix because a refusal carries its reason after the marker. For an
        // accepted save this does not check what might follow.
        EXPECT_EQ(reply.left(c.reply.size()), c.reply);
        if (c.reply != done) {
            EXPECT_GT(reply.size(), c.reply.size()) << "the failure says why";
        }
        EXPECT_EQ(ask(find), c.after);
    }
}

} // namespace reference_server_test
