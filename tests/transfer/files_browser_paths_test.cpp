// Where the file picker starts and the path it hands back.
#include "transfer/FilesBrowserPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace files_browser_paths_test {

using namespace cc::transfer;

// A name's folder is used only while it exists on disk; an empty name, a bare file name or a
// vanished folder falls back to the first root.
TEST(FilesBrowserPaths, StartsInTheFolderOfTheNameOrAtTheFirstRoot)
{
    QTemporaryDir dir;
    // Created before the cases run, since "prices" has to exist while "gone" must not.
    QDir(dir.path()).mkpath(QStringLiteral("prices"));
    // The trailing slash matters: the expected folder keeps it.
    const QString prices = dir.path() + QStringLiteral("/prices/");
    const QStringList roots{QStringLiteral("/")};
    struct Case {
        const char *name;
        QString fileName;
        QString folder;
    };
    // The explicit replace gives backslashes even where the native separator is a slash; the
    // folder still comes back with slashes.
    const QList<Case> cases{
        {"empty", QString(), QStringLiteral("/")},
        {"a bare file name", QStringLiteral("prices.csv"), QStringLiteral("/")},
        {"a file in a folder", prices + QStringLiteral("may.csv"), prices},
        {"backslashes", QDir::toNativeSeparators(prices).replace(QLatin1Char('/'), QLatin1Char('\\')) +
                            QStringLiteral("may.csv"), prices},
        {"a folder that is gone", dir.path() + QStringLiteral("/gone/may.csv"), QStringLiteral("/")},
    };
    for (const Case &c : cases) {
        const PickerStart start = pickerStart(c.fileName, roots);
        EXPECT_EQ(start.folder, c.folder) << c.name;
        EXPECT_EQ(start.drive, QLatin1String("/")) << c.name;
    }
}

// A folder already ending in a slash takes the name directly, while "/data" gains one, giving
// "/data/a.csv".
TEST(FilesBrowserPaths, ARootGetsNoDoubledSeparator)
{
    EXPECT_EQ(pickedPath(QStringLiteral("/"), QStringLiteral("a.csv")), QLatin1String("/a.csv"));
    EXPECT_EQ(pickedPath(QStringLiteral("C:/"), QStringLiteral("a.csv")), QLatin1String("C:/a.csv"));
    EXPECT_EQ(pickedPath(QStringLiteral("/data"), QStringLiteral("a.csv")), QLatin1String("/data/a.csv"));
}

} // namespace files_browser_paths_test
