#include "platform/engine/Engine.h"

#include "platform/engine/AttachedFile.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Workspace.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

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
    if (!workspace || !workspace->isOpen())
        raise(err::ObjectInvalid);
    for (const auto &held : workspaces_) {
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
    const auto workspaces = workspaces_;
    for (auto it = workspaces.rbegin(); it != workspaces.rend(); ++it)
        (*it)->close();
    FileConnection::releaseAllKept();
}

void Engine::compactDatabase(const QString &source, const QString &target,
                             const QString &sourcePassword, const QString &targetPassword)
{
    if (!QFileInfo(source).absoluteDir().exists() || !QFileInfo(target).absoluteDir().exists())
        raise(err::InvalidPath, QFileInfo(source).absoluteDir().exists() ? target : source);
    if (!QFileInfo::exists(source))
        raise(err::FileNotFound, source);
    if (QFileInfo::exists(target))
        raise(err::DatabaseExists);
    FileConnection::releaseKept(source);
    if (FileConnection::find(source))
        raise(err::FileInUse, source);
    sqlite3 *db = FileConnection::openRaw(source, KeyRing::rawKey(sourcePassword));
    try {
        exportDatabase(db, target, KeyRing::rawKey(targetPassword));
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

} // namespace cc::engine
