#include "db/MaintenanceRecovery.h"

#include "db/BackupFiles.h"
#include "db/DatabaseFiles.h"
#include "db/FileSetReplacement.h"
#include "db/MaintenanceFiles.h"
#include "db/PasswordChange.h"

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace cc::db {

namespace {

// The engine's journal of a file is named after it with this ending.
constexpr auto kJournalEnding = "-journal";

// The database file a working file was made from, or empty for a file that
// is no working file.
QString originalOfWorkingFile(const QString &name, const QString &suffix)
{
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (name.startsWith(QLatin1String(kCompactionPrefix)))
        return name.mid(3);
    const QString conversionEnding = QLatin1Char('.') + suffix.left(suffix.size() - 1) + QLatin1Char('$');
    if (suffix.size() > 0 && name.endsWith(conversionEnding, cs))
        return name.left(name.size() - 1) + suffix.right(1);
    const QString rebuildEnding = QStringLiteral("$.") + suffix;
    if (name.endsWith(rebuildEnding, cs) && name.size() > rebuildEnding.size())
        return name.left(name.size() - rebuildEnding.size()) + QLatin1Char('.') + suffix;
    return {};
}

// A file an earlier version set aside (<file>.old$) and left without the
// journal of a set: it takes its name back when <file> is missing (the
// earlier version's put-back failed); beside <file> it is kept, for it may
// hold what <file> lost (an earlier version's opener made <file> anew), and
// named in `keptAside`. Nothing of this version leaves such a file: its asides
// go only with their set's journal.
void recoverEarlierAside(const QString &aside, const QString &name, QStringList &done, QStringList &keptAside)
{
    const QString original = aside.left(aside.size() - int(qstrlen(kAsideEnding)));
    if (QFileInfo::exists(original)) {
        keptAside << aside;
        return;
    }
    try {
        moveFile(aside, original, FileStep::PutBack);
        done.append(name);
        noteMaintenance(QStringLiteral("%1, which an earlier version set aside, takes its name back: %2 was missing.")
                            .arg(aside, QFileInfo(original).fileName()));
    } catch (const FileStepError &error) {
        noteMaintenance(QString::fromStdString(error.what()));
    }
}

// The staged and working files no set's journal names any more: each goes
// when the file it was made for is in place; one whose file is missing is
// left alone and named on standard error, for it may be the only copy of the
// data.
void recoverFolder(const QString &folderPath, const QString &suffix, QStringList &done, QStringList &keptAside)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        return;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Files set aside first: they decide which file is in place.
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(kAsideEnding)))
            recoverEarlierAside(folder.filePath(name), name, done, keptAside);
    }
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (name.endsWith(QLatin1String(kAsideEnding)))
            continue;
        // A working file's journal goes with it.
        const QString workingName = name.endsWith(QLatin1String(kJournalEnding))
                                        ? name.left(name.size() - int(qstrlen(kJournalEnding)))
                                        : name;
        const QString original = workingName.endsWith(QLatin1String(kStagedEnding))
                                     ? workingName.left(workingName.size() - int(qstrlen(kStagedEnding)))
                                     : originalOfWorkingFile(workingName, suffix);
        if (original.isEmpty() || !QFileInfo::exists(path))
            continue;
        if (QFileInfo::exists(folder.filePath(original))) {
            deleteFileQuietly(path);
            done.append(name);
        } else {
            noteMaintenance(QStringLiteral("the working file %1 is kept: %2 is missing").arg(path, original));
        }
    }
}

// A back-up cut short leaves its staged copy, and the copy a second copy was
// to replace set aside, in the folder it wrote into (the folder and its data
// sub-folder). Its finished copies stay: the back-up log does not list the
// folder, so no restore offers it.
void clearUnfinishedBackup(QStringList &done)
{
    const QString folderPath = backupUnderWay();
    if (folderPath.isEmpty())
        return;
    QStringList folders{folderPath};
    const QDir backupFolder(folderPath);
    for (const QString &sub : backupFolder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        folders.append(backupFolder.filePath(sub));
    for (const QString &path : folders) {
        const QDir folder(path);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (!name.endsWith(QLatin1String(kStagedEnding)) && !name.endsWith(QLatin1String(kAsideEnding)))
                continue;
            deleteFileQuietly(folder.filePath(name));
            done.append(name);
        }
    }
    forgetBackupUnderWay();
}

// What the start did with a restore of a back-up cut short, in one line.
void noteRestoreFinishedAtStart(const InterruptedReplacement &set)
{
    QStringList fileNames;
    for (const QString &destination : set.destinations())
        fileNames << QFileInfo(destination).fileName();
    const QString names = fileNames.join(QStringLiteral(", "));
    noteSetFinishedAtStart(
        set, {.cut = set.wasUndoing
                  ? QStringLiteral("a restore of a back-up was put back after a copy could not take its place")
                  : QStringLiteral("a restore of a back-up was cut short"),
              .filesState = restoredFilesState(set.destinations()),
              .completed = QStringLiteral(" once its copies were ready, and is now complete: %1 hold the back-up's "
                                          "copies.")
                               .arg(names),
              .beforeReplaced = QStringLiteral(" before its files were replaced"),
              .undone = QStringLiteral(", and was undone: %1 are as they were before it.").arg(names),
              .leftOver = QStringLiteral("the copies of that restore are kept, a later start removes them: ")});
}

} // namespace

MaintenanceRecovery recoverMaintenanceLeftovers()
{
    MaintenanceRecovery recovery;
    if (const std::optional<InterruptedReplacement> set = finishInterruptedReplacement()) {
        switch (set->purpose) {
        case ReplacementPurpose::PasswordChange: notePasswordChangeFinishedAtStart(*set); break;
        case ReplacementPurpose::Restore: noteRestoreFinishedAtStart(*set); break;
        case ReplacementPurpose::Rebuild:
        case ReplacementPurpose::Compaction:
        case ReplacementPurpose::Conversion: noteWholeFileJobFinishedAtStart(*set); break;
        }
        recovery.setUnfinished = !set->error.isEmpty();
    }
    recovery.done << removeUnfinishedJournalWrites();
    // While a set's journal stands (one not completed, or what one left that
    // could not be removed), its staged and aside files are the next start's:
    // nothing of the folders is cleared.
    if (!QFileInfo::exists(replacementJournalPath())) {
        const QString suffix = dataSuffix();
        QStringList keptAside;
        recoverFolder(cc::settings::Settings::programFolder(), suffix, recovery.done, keptAside);
        recoverFolder(dataFolderPath(), suffix, recovery.done, keptAside);
        if (!keptAside.isEmpty())
            noteMaintenance(QStringLiteral("kept beside the database files, what an earlier version set aside: %1; "
                                           "delete each once its file holds what it should.")
                                .arg(keptAside.join(QStringLiteral(", "))));
    }
    clearUnfinishedBackup(recovery.done);
    noteCopiesOfEarlierPasswordChanges();
    return recovery;
}

} // namespace cc::db
