// A workspace of the engine: the databases opened through it. Workspace 0
// (the default) always exists; closing it closes its databases and it stays
// usable. A named workspace that is closed leaves the engine's list and
// raises "object invalid" when used.
#pragma once

#include "platform/engine/FreePages.h"

#include <QString>

#include <memory>
#include <vector>

namespace cc::engine {

class Database;

class Workspace : public std::enable_shared_from_this<Workspace>
{
public:
    ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    const QString &name() const { return name_; }
    const QString &userName() const { return user_; }
    bool isDefault() const { return default_; }
    bool isOpen() const { return open_; }

    // Creates a new file and opens it. `connect` is the creation text, e.g.
    // ";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=secret" (only the password
    // matters); `mode` how the file keeps its free pages (FreePages.h).
    // Raises "database already exists" when the file exists.
    std::shared_ptr<Database> createDatabase(const QString &path, const QString &connect,
                                             FreePageMode mode = FreePageMode::Plain);

    // Opens an existing file; `connect` is ";pwd=secret". Raises "file not
    // found", "not a valid password", and "file already in use" when an
    // exclusive open meets another open of the same file in this process.
    std::shared_ptr<Database> openDatabase(const QString &path, bool exclusive = false,
                                           bool readOnly = false, const QString &connect = {});

    int databaseCount() const;
    std::shared_ptr<Database> database(int index) const;

    void close();

private:
    friend class Engine;
    friend class Database;
    Workspace(const QString &name, const QString &user, bool isDefault);
    void checkOpen() const;
    void forget(Database *database);
    std::shared_ptr<Database> adopt(std::shared_ptr<Database> database);

    QString name_;
    QString user_;
    bool default_;
    bool open_ = true;
    std::vector<std::shared_ptr<Database>> databases_;
};

} // namespace cc::engine
