// The real server's start and the part of a price-list export noted in its
// settings ([Transfer] UnfinishedExport): what it cannot remove of the part
// (here a folder in the journal's place, which no permission decides) is
// named on its standard error and the note stays; the start after the folder
// has let go removes what is left and forgets the part.
#include "RunningServer.h"

#include "platform/engine/DiscardedFile.h"
#include "platform/settings/Settings.h"
#include "transfer/ExportPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace unfinished_export_start_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";

class UnfinishedExportAtTheStart : public RunningServer {
protected:
    // A start of the folder as it stands (its settings file is not written again).
    void startAgain()
    {
        server = std::make_unique<StartedProgram>(folder(), mode, launcher, environment);
        server->process.waitForStarted(5000);
    }

    // What the server noted, read once it has stopped.
    QStringList partsNoted()
    {
        cc::settings::Settings::open(folder());
        return cc::transfer::unfinishedExportParts();
    }

    static bool makeEmptyFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
};

} // namespace

TEST_F(UnfinishedExportAtTheStart, WhatStaysIsNamedAndKeptNotedUntilAStartRemovesIt)
{
    // A first start makes the folder; the export's note is written as the server writes it.
    start(kDemo);
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("out")));
    const QString part = cc::transfer::exportPartPath(QDir(folder()).filePath(QStringLiteral("out/prices.ZCC")));
    const QString journal = part + QStringLiteral("-journal");
    cc::settings::Settings::open(folder());
    cc::transfer::beginExportPart(part);
    ASSERT_TRUE(makeEmptyFile(part));
    ASSERT_TRUE(QDir().mkpath(journal + QStringLiteral("/inside")));

    startAgain();
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    const QStringList named = server->errors.split(QLatin1Char('\n')).filter(QStringLiteral("could not remove"));
    ASSERT_EQ(named.size(), 1) << qPrintable(server->errors);
    EXPECT_TRUE(named.first().contains(journal + QLatin1Char(','))) << qPrintable(named.first());
    EXPECT_FALSE(QFileInfo::exists(part)) << "what could go stayed";
    EXPECT_EQ(partsNoted(), QStringList{part});

    // The folder lets go; the journal a kill would leave is there instead.
    ASSERT_TRUE(QDir(journal).removeRecursively());
    ASSERT_TRUE(makeEmptyFile(journal));
    startAgain();
    ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    ASSERT_TRUE(stop());
    EXPECT_FALSE(server->errors.contains(QStringLiteral("could not remove"))) << qPrintable(server->errors);
    EXPECT_FALSE(QFileInfo::exists(part));
    for (const QString &beside : cc::engine::engineFilesBeside(part))
        EXPECT_FALSE(QFileInfo::exists(beside)) << qPrintable(beside);
    EXPECT_EQ(partsNoted(), QStringList());
}

} // namespace unfinished_export_start_test
