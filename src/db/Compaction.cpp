#include "db/Compaction.h"

#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/FileSetReplacement.h"
#include "db/GuardBracket.h"
#include "db/MaintenanceFiles.h"
#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FreePages.h"
#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace cc::db {

namespace {

using Way = cc::engine::Engine::CompactionWay;

// Files whose copy ran out of time in this process: a copy that did not fit
// the time once is not tried again at every close until the program starts
// again (each try would cost the whole time and give nothing back).
QSet<QString> &copiesOutOfTime()
{
    static QSet<QString> paths;
    return paths;
}

QString compactionOutcomeText(const cc::engine::Engine::Compaction &done, qint64 ms)
{
    const QString took = QString::number(double(ms) / 1000.0, 'f', 1);
    const qint64 given = done.before.freePages - (done.way == Way::Copied ? 0 : done.after.freePages);
    const QString sizes = QStringLiteral("%1 -> %2 pages").arg(done.before.pages).arg(done.after.pages);
    if (done.stopped) {
        const QString why = cc::os::programEnding() ? QStringLiteral("the program ends")
                                                           : QStringLiteral("its time was up");
        if (done.way == Way::GivenBackInPlace)
            return QStringLiteral("stopped after %1 s (%2): %3 of %4 free pages given back in place (%5)")
                .arg(took, why)
                .arg(given)
                .arg(done.before.freePages)
                .arg(sizes);
        return QStringLiteral("stopped after %1 s (%2): left as it is, %3 of %4 pages free")
            .arg(took, why)
            .arg(done.before.freePages)
            .arg(done.before.pages);
    }
    switch (done.way) {
    case Way::GivenBackInPlace:
        return QStringLiteral("%1 free pages given back in place in %2 s (%3)").arg(given).arg(took, sizes);
    case Way::Copied:
        return QStringLiteral("copied without its %1 free pages in %2 s (%3)").arg(given).arg(took, sizes);
    case Way::LeftAsItWas:
        break;
    }
    return QStringLiteral("left as it is, %1 of %2 pages free").arg(done.before.freePages).arg(done.before.pages);
}

} // namespace

void CompactDatabaseFile(const QString &folder, const QString &fileName, qint16 mode, QDeadlineTimer until)
{
    QDir(cc::settings::Settings::programFolder()).mkdir(folder);
    const QString path = QDir(QDir(cc::settings::Settings::programFolder()).filePath(folder)).filePath(fileName);
    const PasswordFamily family = familyOfMode(mode);
    cc::dataguard::setDataGuardMode(mode);
    CreateDatabaseIfMissing(path, family);

    GuardBracket bracket(path);
    const QString password = openPassword(family);
    const QString working = compactionWorkingPath(path);
    // The replacement by a compacted copy is one journaled set, begun just
    // before the copy is made (a compaction in place replaces no file and
    // needs none): a copy left by an interrupted compaction, which would
    // refuse the new one, goes (with its journal) as the set begins; a copy
    // stopped abandons the set, and the copy with it.
    std::optional<FileSetReplacement> set;
    const auto copyBegins = [&] {
        if (!set)
            set.emplace(ReplacementPurpose::Compaction, QList<ReplacedFile>{{path, working}});
    };
    // A copy left under the working name (an earlier version's, or one whose
    // journal a start found gone) goes with a set begun at once, before the
    // engine looks at that name.
    if (QFileInfo::exists(working) || QFileInfo::exists(working + QStringLiteral("-journal")))
        copyBegins();
    const QString canonical = QFileInfo(path).absoluteFilePath();
    const double copyShare = copiesOutOfTime().contains(canonical) ? 2.0 : kCopyAtFreeShare;
    const auto stop = [until]() { return until.hasExpired() || cc::os::programEnding(); };

    noteMaintenance(QStringLiteral("compacting %1/%2").arg(folder, fileName));
    QElapsedTimer clock;
    clock.start();
    const cc::engine::Engine::Compaction done
        = cc::engine::Engine::instance().compactFile(path, working, password, copyShare, stop, copyBegins);
    noteMaintenance(fileName + QStringLiteral(": ") + compactionOutcomeText(done, clock.elapsed()));
    // Only a copy that began and ran out of time: one that had no time to begin
    // says nothing of the time the file's copy takes.
    if (done.stopped && done.copyBegan && !cc::os::programEnding())
        copiesOutOfTime().insert(canonical);
    if (done.way == Way::Copied)
        set->swapInOrEndProgram();
}

QStringList compactCurrentAndHistoryDatabases(QDeadlineTimer until)
{
    const QString folder = QLatin1String(kDataFolder);
    const QString suffix = QLatin1Char('.') + dataSuffix();
    QStringList failures;
    auto compact = [&](const QString &fileName, qint16 mode) {
        if (cc::os::programEnding())
            return;
        try {
            CompactDatabaseFile(folder, fileName, mode, until);
        } catch (const std::exception &error) {
            failures << fileName + QStringLiteral(" is not compacted: ") + QString::fromStdString(error.what());
            noteMaintenance(failures.last());
        }
    };
    compact(databaseBaseName(DbFile::Current) + suffix, 1);
    const QString year = currentPeriodYear();
    if (isHistoryYear(year))
        compact(databaseBaseName(DbFile::History, year) + suffix, cc::dataguard::kLocalFamilyMode);
    return failures;
}

} // namespace cc::db
