// A discarded file goes with what the engine keeps beside it, and the caller
// learns what stays: a name held by something that cannot be removed (a
// folder in a file's place) is reported once, whatever else goes; files
// that are not there are no failure. A file closed a moment ago, which the
// engine keeps open for its next open, is let go of with it.
#include "platform/engine/DiscardedFile.h"

#include "support/DbTestSupport.h"
#include "support/HeldFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discarded_file_test {

namespace {

// Makes an empty file at `path` (an empty note names no set).
bool makeEmptyFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

TEST(DiscardedFile, ReportsEachNameThatStaysAndNothingElse)
{
    // Endings behind the file's name ("" is the file itself).
    const QStringList engineEndings{QString(), QStringLiteral("-journal"), QStringLiteral("-journal-ccheld"),
                                    QStringLiteral("-ccset"), QStringLiteral("-ccsuper")};
    const struct {
        const char *what;
        QStringList files;   // made as files
        QStringList folders; // made as folders holding a file, in a file's place
    } cases[] = {
        {"nothing there", {}, {}},
        {"the file alone", {QString()}, {}},
        {"the file and every engine file beside it", engineEndings, {}},
        {"a folder in the journal's place",
         {QString(), QStringLiteral("-journal-ccheld")},
         {QStringLiteral("-journal")}},
        {"a folder in the file's place", {QStringLiteral("-journal")}, {QString()}},
        {"folders in two places", {QStringLiteral("-ccset")}, {QString(), QStringLiteral("-ccsuper")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("prices.XYZ.db~"));
        for (const QString &ending : c.files)
            ASSERT_TRUE(makeEmptyFile(path + ending));
        QStringList staying;
        for (const QString &ending : c.folders) {
            ASSERT_TRUE(QDir().mkpath(path + ending + QStringLiteral("/inside")));
            staying << path + ending;
        }

        QStringList reported = cc::engine::discardFile(path);
        reported.sort();
        staying.sort();
        EXPECT_EQ(reported, staying);
        for (const QString &ending : c.files)
            EXPECT_FALSE(QFileInfo::exists(path + ending)) << qPrintable(ending);
        for (const QString &ending : engineEndings)
            EXPECT_EQ(QFileInfo::exists(path + ending), c.folders.contains(ending)) << qPrintable(ending);
    }
}

class DiscardedKeptFile : public cc::engine::test::DbTest { };

TEST_F(DiscardedKeptFile, IsHeldOpenNoMore)
{
    const QString part = path(QStringLiteral("prices.XYZ.db~"));
    auto db = create(QStringLiteral("prices.XYZ.db~"));
    db->execute(QStringLiteral("CREATE TABLE Prices (Code Text(5))"));
    db->close();
    ASSERT_EQ(cc::test::filesHeldIn(QCoreApplication::applicationPid(), dir_.path()),
              QStringList{QFileInfo(part).canonicalFilePath()});

    EXPECT_EQ(cc::engine::discardFile(part), QStringList());
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_EQ(cc::test::filesHeldIn(QCoreApplication::applicationPid(), dir_.path()), QStringList());
}

} // namespace

} // namespace discarded_file_test
