#include "platform/engine/Workspace.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyRing.h"

namespace cc::engine {

Workspace::Workspace(const QString &name, const QString &user, bool isDefault)
    : name_(name), user_(user), default_(isDefault)
{
}

Workspace::~Workspace()
{
    const auto databases = std::move(databases_);
    for (const auto &database : databases) {
        database->owner_ = nullptr;
        database->close();
    }
}

void Workspace::checkOpen() const
{
    if (!open_)
        raise(err::ObjectInvalid);
}

std::shared_ptr<Database> Workspace::adopt(std::shared_ptr<Database> database)
{
    databases_.push_back(database);
    return database;
}

std::shared_ptr<Database> Workspace::createDatabase(const QString &path, const QString &connect, FreePageMode mode)
{
    checkOpen();
    if (FileConnection::find(path))
        raise(err::DatabaseExists);
    auto connection = FileConnection::open(path, KeyRing::rawKey(passwordFromConnect(connect)), true, mode);
    return adopt(std::shared_ptr<Database>(new Database(this, connection, path, false, false)));
}

std::shared_ptr<Database> Workspace::openDatabase(const QString &path, bool exclusive,
                                                  bool readOnly, const QString &connect)
{
    checkOpen();
    const QByteArray key = KeyRing::rawKey(passwordFromConnect(connect));
    std::shared_ptr<FileConnection> connection = FileConnection::find(path);
    if (connection) {
        // A connection kept idle has no handle: an exclusive open takes it up.
        if (connection->handles > 0 && (exclusive || connection->exclusive))
            raise(err::FileInUse, path);
        // A file without password opens whatever password is given.
        if (!connection->key().isEmpty() && connection->key() != key)
            raise(err::NotValidPassword);
    } else {
        connection = FileConnection::open(path, key, false);
    }
    return adopt(std::shared_ptr<Database>(new Database(this, connection, path, exclusive, readOnly)));
}

int Workspace::databaseCount() const
{
    checkOpen();
    return int(databases_.size());
}

std::shared_ptr<Database> Workspace::database(int index) const
{
    checkOpen();
    if (index < 0 || index >= int(databases_.size()))
        raise(err::ItemNotFound);
    return databases_[index];
}

void Workspace::forget(Database *database)
{
    std::erase_if(databases_, [&](const auto &held) { return held.get() == database; });
}

void Workspace::close()
{
    checkOpen();
    const auto keepAlive = weak_from_this().lock();
    // A close may commit the turn's writes, and the requests the commit
    // resumes may open handles here as they go on: those are closed too,
    // until none is left.
    while (!databases_.empty()) {
        const std::shared_ptr<Database> database = databases_.front();
        database->close();
        std::erase(databases_, database); // closed before, and so not forgotten by its close
    }
    if (!default_) {
        open_ = false;
        Engine::instance().remove(this);
    }
}

} // namespace cc::engine
