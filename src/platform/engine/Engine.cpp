/*
 * Holds the process's list of workspaces and compacts database files that no handle has open. The
 * list starts with the default workspace, and new ones join it only through appendWorkspace().
 * Both compactions open the closed file through a handle object that lasts until they return; one
 * always copies into a new file, the other first measures the free pages and picks the cheapest
 * way.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/ClosedFile.h"
#include "platform/engine/FileExport.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Workspace.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/PostedTurn.h"

namespace cc::engine {

Engine &Engine::instance()
{
    static Engine engine;
    return engine;
}

Engine::Engine()
{
    workspaces_.push_back(std::shared_ptr<Workspace>(
        new Workspace(QStringLiteral("#Default Workspace#"), QStringLiteral("admin"), true)));
}

std::shared_ptr<Workspace> Engine::workspace(int index) const
{
    if (index < 0 || index >= int(workspaces_.size()))
        raise(err::ItemNotFound);
    return workspaces_[index];
}

std::shared_ptr<Workspace> Engine::createWorkspace(const QString &name, const QString &user,
                                                   const QString &password)
{
    Q_UNUSED(password);
    return std::shared_ptr<Workspace>(new Workspace(name, user, false));
}

void Engine::appendWorkspace(const std::shared_ptr<Workspace> &workspace)
{
    // A workspace that was closed before it was appended is refused like a null one.
    if (!workspace || !workspace->isOpen())
        raise(err::ObjectInvalid);
    for (const auto &held : workspaces_) {
        // The test is for the same object, not the same name: two workspaces with equal names can
        // both be in the list, and a search by name then finds the earlier one.
        if (held == workspace)
            raise(err::ObjectExists, workspace->name());
    }
    workspaces_.push_back(workspace);
}

std::shared_ptr<Workspace> Engine::findWorkspace(const QString &name) const
{
    const int index = indexOfWorkspace(name);
    return index < 0 ? nullptr : workspaces_[index];
}

int Engine::indexOfWorkspace(const QString &name) const
{
    for (int i = 0; i < int(workspaces_.size()); ++i) {
        if (workspaces_[i]->name() == name)
            return i;
    }
    return -1;
}

void Engine::remove(Workspace *workspace)
{
    std::erase_if(workspaces_, [&](const auto &held) { return held.get() == workspace; });
}

void Engine::closeAll()
{
    // Closing a named workspace takes it out of workspaces_, which would upset a loop over the
    // list itself. The copy also keeps each workspace alive until its close() has returned.
    const auto workspaces = workspaces_;
    for (auto it = workspaces.rbegin(); it != workspaces.rend(); ++it)
        (*it)->close();
    // Comes last, since closing the workspaces can leave connections kept open for a next open.
    FileConnection::releaseAllKept();
}

void Engine::releaseClosedFile(const QString &path)
{
    FileConnection::releaseKept(path);
}

namespace {

// Fewer free pages than this are not worth a copy of the file whatever its size.
constexpr qint64 kFewestPagesToCopyFor = 64;

} // namespace

void Engine::compactDatabase(const QString &source, const QString &target, const QString &sourcePassword,
                             const QString &targetPassword, const StopCheck &stop)
{
    refuseWritesAroundStepsOnceEnding(QStringLiteral("compaction"));
    const ClosedFileHandle file{openClosedFile(source, target, KeyRing::rawKey(sourcePassword))};
    exportDatabase(file.db, target, KeyRing::rawKey(targetPassword), FreePageMode::Incremental, stop);
}

Engine::Compaction Engine::compactFile(const QString &path, const QString &workingFile, const QString &password,
                                       double copyAtFreeShare, const StopCheck &stop,
                                       const std::function<void()> &copyBegins)
{
    const QByteArray key = KeyRing::rawKey(password);
    const ClosedFileHandle file{openClosedFile(path, workingFile, key)};
    Compaction done;
    done.before = fileSpaceOf(file.db);
    // Every early return below thus reports a file of unchanged size.
    done.after = done.before;
    // Once the program's end has begun it writes nothing, as when its stop
    // check stops it before its first step (WriteStep.h).
    if (os::programEnding()) {
        done.stopped = true;
        return done;
    }
    if (done.before.mode == FreePageMode::Incremental) {
        if (done.before.freePages == 0)
            return done;
        // A step in place is short: the check is asked between steps.
        StopOnCheck stopping(nullptr, stop);
        if (giveBackFreePages(file.db, stopping) > 0)
            done.way = CompactionWay::GivenBackInPlace;
        // Can be true together with GivenBackInPlace, when the stop came after some pages were
        // already given back.
        done.stopped = stopping.stopped();
        done.after = fileSpaceOf(file.db);
        return done;
    }
    const qint64 free = done.before.freePages;
    // Both limits must be reached. With copyAtFreeShare 0.25, a file of 1000 pages is copied from
    // 250 free pages on; one of 100 pages with 50 free is left alone, as 50 is below 64.
    if (free < kFewestPagesToCopyFor || double(free) < copyAtFreeShare * double(done.before.pages))
        return done;
    try {
        // Asked before copyBegins, so a caller already out of time makes no record of a working
        // file.
        if (stop && stop())
            raise(err::Stopped);
        if (copyBegins)
            copyBegins();
        done.copyBegan = true;
        done.after = exportDatabase(file.db, workingFile, key, FreePageMode::Incremental, stop);
    } catch (const DbError &error) {
        // Only a stop becomes a result; other failures, including those copyBegins throws, reach
        // the caller.
        if (error.number() != err::Stopped)
            throw;
        done.after = done.before;
        done.stopped = true;
        return done;
    }
    done.way = CompactionWay::Copied;
    return done;
}

} // namespace cc::engine
