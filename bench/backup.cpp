// Back-up benchmark (not a test): the back-up of File > BackUp And Restore over
// the program folders of the year-history benchmark, a small and a large site
// side by side, each with one more history file of a year gone by (a copy of
// this year's, as large). It runs the window's own back-up in this process,
// with the close of the services stood in for by a pause that notes when they
// close and open (no request runs, so the close itself costs nothing), and
// this year's history and the current database written every half second
// while they serve (as a serving site's are). For each size and run, alternating:
//  - "all closed": the back-up with the services closed from the start, as
//    the window had them before (what a request that came meanwhile waited,
//    at the most: the whole time);
//  - "serving": the back-up as the window runs it now, the services serving
//    until it closes them: the files nothing wrote for a while (the year gone
//    by, the set-up files) copied while they serve, the others with them
//    closed, every copy made on a worker thread;
// each with the whole time, the time the services were closed, the longest
// the thread kept a 5 ms timer waiting (the longest a request waited for the
// thread while they served), the gigabytes copied and the seconds a gigabyte
// took (the copies end with their bytes stored on the disk).
//
//   build/ccbench-backup --cache DIR [--sizes s20-c2000,s500-c200000] [--runs 2] [--verify]
//
// --verify compares every file of each back-up with its source, byte for byte.
// DIR holds the folders of ccbench-year-history --build-only (a copy of its
// cache: the run adds a file to each folder and makes back-up folders in it,
// which it removes again).
#include "largesite/Arguments.h"

#include "db/BackupRestoreSession.h"
#include "db/BackupFiles.h"
#include "db/ComputerSetup.h"
#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/ServicesGate.h"
#include "platform/settings/Settings.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/ScriptedBoxes.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>


namespace {

struct Options {
    QString cache;
    QStringList sizes{QStringLiteral("s20-c2000"), QStringLiteral("s500-c200000")};
    int runs = 2;
    bool verify = false;
};

// One run's figures, in seconds and gigabytes.
struct Run {
    double seconds = 0;
    double closedSeconds = 0;
    double longestTimerWait = 0;
    double gigabytes = 0;
};

double secondsOf(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// The history year of the folder: the latest of its history files.
QString historyYearIn(const QString &dataFolder)
{
    const QStringList names = QDir(dataFolder).entryList({QStringLiteral("SvTrnCC*.ZCC")}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : names.last().mid(7, 4);
}

void lastWritten(const QString &path, const QDateTime &when)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(when, QFileDevice::FileModificationTime);
}

// The back-up folder the session makes its back-ups in.
QString backupsIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("BAK-ZOTA"));
}

// True when both files hold the same bytes.
bool sameBytes(const QString &a, const QString &b)
{
    QFile one(a);
    QFile other(b);
    if (!one.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly) || one.size() != other.size())
        return false;
    while (!one.atEnd()) {
        if (one.read(1 << 22) != other.read(1 << 22))
            return false;
    }
    return true;
}

// Every file of the back-up folders made in `backups` against its source.
void verifyBackUps(const QString &backups)
{
    const cc::db::BackupRole role = cc::db::backupRoleOf(2);
    for (const QString &made : QDir(backups).entryList({QStringLiteral("BAK-ZOTA-*")}, QDir::Dirs)) {
        const QString into = QDir(backups).filePath(made);
        for (const cc::db::FileReplacement &copy :
             cc::db::backupCopies(role, into, QDir(into).filePath(role.dataSubFolder),
                                  cc::db::listBackupFiles(role).value_or(QStringList{}))) {
            if (!sameBytes(copy.source, copy.destination))
                std::printf("  NOT THE SAME: %s\n", qPrintable(copy.destination));
        }
        std::printf("  verified %s\n", qPrintable(made));
    }
}

// The window's back-up, the services closed from the start (`servingAtStart`
// false: as the window had them before) or serving until it closes them,
// writing `written` every half second while they serve.
Run backUp(const QString &folder, bool servingAtStart, const QStringList &written, bool verify)
{
    Run run;
    QElapsedTimer clock;
    QElapsedTimer closed;
    bool servicesClosed = !servingAtStart;
    cc::db::setServicesClosedQuery([&servicesClosed] { return servicesClosed; });
    cc::db::ServicesPause pause;
    pause.close = [&]() -> QCoro::Task<bool> {
        servicesClosed = true;
        closed.start();
        co_return true;
    };
    pause.open = [&] {
        run.closedSeconds = secondsOf(closed);
        servicesClosed = false;
    };
    cc::db::setServicesPause(std::move(pause));

    QTimer serving;
    serving.setInterval(500);
    QObject::connect(&serving, &QTimer::timeout, [&] {
        if (!servicesClosed)
            for (const QString &path : written)
                lastWritten(path, QDateTime::currentDateTime());
    });

    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.longestTimerWait = std::max(run.longestTimerWait, secondsOf(sinceTick));
        sinceTick.start();
    });

    cc::db::BackupRestoreSession session;
    QCoro::waitFor(session.load());
    const cc::db::BackupRole role = cc::db::backupRoleOf(2);
    qint64 bytes = 0;
    for (const cc::db::FileReplacement &copy :
         cc::db::backupCopies(role, {}, {}, cc::db::listBackupFiles(role).value_or(QStringList{})))
        bytes += QFileInfo(copy.source).size();
    run.gigabytes = double(bytes) / 1e9;
    clock.start();
    sinceTick.start();
    tick.start();
    serving.start();
    const bool done = QCoro::waitFor(session.backUpNow());
    serving.stop();
    tick.stop();
    run.seconds = secondsOf(clock);
    run.longestTimerWait = std::max(run.longestTimerWait, secondsOf(sinceTick));
    if (!servingAtStart)
        run.closedSeconds = run.seconds;
    if (!done)
        std::fprintf(stderr, "the back-up failed\n");
    cc::db::setServicesPause({});
    cc::db::setServicesClosedQuery({});
    if (verify)
        verifyBackUps(backupsIn(folder));
    for (const QString &made : QDir(backupsIn(folder)).entryList({QStringLiteral("BAK-ZOTA-*")}, QDir::Dirs))
        QDir(QDir(backupsIn(folder)).filePath(made)).removeRecursively();
    return run;
}

void print(const char *size, const char *way, const Run &run)
{
    std::printf("%-14s %-10s %6.2f GB  %7.2f s  %5.2f s/GB  closed %7.2f s  longest timer wait %7.3f s\n", size, way,
                run.gigabytes, run.seconds, run.seconds / std::max(run.gigabytes, 1e-9), run.closedSeconds,
                run.longestTimerWait);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const bool read = cc::bench::readArguments(
        app.arguments(), {{u"--verify"_qs, &o.verify}},
        {{u"--cache"_qs, [&](const QString &v) { o.cache = v; }},
         {u"--sizes"_qs, [&](const QString &v) { o.sizes = v.split(u','); }},
         {u"--runs"_qs, [&](const QString &v) { o.runs = std::max(1, v.toInt()); }}});
    if (!read || o.cache.isEmpty()) {
        std::fprintf(stderr, "usage: ccbench-backup --cache DIR [--sizes s20-c2000,s500-c200000] [--runs 2]\n");
        return 2;
    }
    auto boxes = std::make_shared<cc::ui::ScriptedBoxes>();
    const cc::ui::ScopedPresenter presenter(boxes);
    cc::db::computerSetup().ComputerSetupCalender = 2;
    for (const QString &size : o.sizes) {
        const QString folder = QDir(o.cache).filePath(size);
        cc::settings::Settings::open(folder);
        const QString data = cc::db::dataFolderPath();
        const QString year = historyYearIn(data);
        if (year.isEmpty()) {
            std::fprintf(stderr, "%s: no history file in %s\n", qPrintable(size), qPrintable(data));
            return 1;
        }
        cc::db::setCurrentPeriodSource([year] { return cc::db::CurrentPeriod{year + QStringLiteral("0101"), 1}; });
        const QString thisYear = QDir(data).filePath(QStringLiteral("SvTrnCC%1.ZCC").arg(year));
        const QString yearGoneBy = QDir(data).filePath(QStringLiteral("SvTrnCC%1.ZCC").arg(year.toInt() - 1));
        if (!QFileInfo::exists(yearGoneBy)) {
            std::printf("%s: copying %s as the year gone by ...\n", qPrintable(size), qPrintable(thisYear));
            std::fflush(stdout);
            if (!QFile::copy(thisYear, yearGoneBy))
                return 1;
        }
        for (int i = 0; i < o.runs; ++i) {
            for (const bool serving : {false, true}) {
                lastWritten(yearGoneBy, QDateTime::currentDateTime().addDays(-30));
                const QStringList written{thisYear, cc::db::databasePath(cc::db::DbFile::Current)};
                for (const QString &path : written)
                    lastWritten(path, QDateTime::currentDateTime());
                print(qPrintable(size), serving ? "serving" : "all closed", backUp(folder, serving, written, o.verify));
            }
        }
    }
    return 0;
}
