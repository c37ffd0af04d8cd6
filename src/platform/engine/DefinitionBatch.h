// Many indexes given to the tables of one open file together (an index
// repair over thousands of tables).
//
// Made one by one, they would cost the square of the file's schema: the
// engine below re-reads its whole schema table after each definition. While
// a batch is open, the file's schema rows are kept aside (SchemaRowsAside.h)
// inside one write step, so each index costs what its own table costs; the
// batch's commit puts every row back and stores the step. Only indexes are
// made while a batch is open (Database::createIndex, with all its checks);
// any other definition on the file is refused.
//
// A definition refused in the middle of a batch (its part of the step rolled
// back) leaves the engine's schema in memory short of the rows kept aside:
// the batch is then broken() and can only be undone, after which its indexes
// are made again one by one, outside a batch. So a caller checks first what
// it can (Database::indexNames, hasField).
#pragma once

#include <memory>

struct sqlite3;

namespace cc::engine {

class Database;

class DefinitionBatch {
public:
    // Commits the file's writes so far and begins the batch. Raises DbError.
    explicit DefinitionBatch(Database &db);
    // Not committed: every index made in the batch is undone.
    ~DefinitionBatch();
    DefinitionBatch(const DefinitionBatch &) = delete;
    DefinitionBatch &operator=(const DefinitionBatch &) = delete;

    // A part of the batch was rolled back (an index refused) since it began.
    bool broken() const;
    // Puts the schema rows back and stores the batch (one commit). Raises
    // DbError; the batch is undone then.
    void commit();
    // Undoes the batch now.
    void undo();

    // Internal to the engine layer. The definitions of Schema.cpp tell the
    // open batch of `db`, if any, what they make (the rows go aside before
    // the first index: a batch that makes none leaves the file as it was);
    // the file's connection tells it of every part of a write step rolled
    // back, which breaks it once rows are aside (the engine below then
    // forgets the schema it has in memory, and would read it again from the
    // rows not kept aside).
    static void indexComing(sqlite3 *db);
    static void indexMade(sqlite3 *db);
    static void partRolledBack(sqlite3 *db);
    // Raises when a batch is open on `db`: a definition other than an index.
    static void refuseOtherDefinition(sqlite3 *db);

    struct Work; // internal

private:
    std::unique_ptr<Work> work_;
};

} // namespace cc::engine
