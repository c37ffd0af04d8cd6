// What an open file's schema holds, kept whole: every table's stored name and
// its declared indexes, read in one pass over the schema table, and each
// table's columns and index details once asked. A file may hold thousands of
// tables (a counter per node, a visit order per sub-route); a look-up here
// costs the same whatever their number. Internal to the engine layer.
//
// Every change of a file's schema, by this process or another, moves its
// schema version; each ask reads the version first (one cheap statement) and
// reads the schema table again when it moved under the catalogue. The
// definitions this file's own connection makes (tables, indexes, columns,
// drops) are entered as they are made, without a new read. A rolled-back
// change moves the version back, and a later change can bring it to the same
// number again, so the owner calls rolledBack() at every rollback of its file.
//
// Names compare as the engine compares them: letter case ignored (A to Z only).
#pragma once

#include "platform/engine/SchemaReads.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace cc::engine {

class SchemaCatalogue
{
public:
    SchemaCatalogue() = default;
    ~SchemaCatalogue();
    SchemaCatalogue(const SchemaCatalogue &) = delete;
    SchemaCatalogue &operator=(const SchemaCatalogue &) = delete;

    // Serves the main schema of `db` from now on (nullptr: none), forgetting
    // what it kept; `of(db)` finds it.
    void attach(sqlite3 *db);
    // The catalogue serving the main schema of `db`, or nullptr (a handle
    // opened for maintenance work).
    static SchemaCatalogue *of(sqlite3 *db);

    // The stored spelling of a table name, empty when there is no such table.
    QString storedTableName(const QString &table);
    // Table names without the engine's own tables, in alphabetical order.
    QStringList tableNames();
    // The columns and the declared indexes of the table stored as `storedName`.
    QList<ColumnDecl> columns(const QString &storedName);
    QList<schema::StoredIndex> indexes(const QString &storedName);
    // The names of its indexes alone, as its table has them (no details read).
    QStringList indexNames(const QString &storedName);

    // A definition of this connection's own: begin() before it (the catalogue
    // is then current), one of the others once it is made, with what begin()
    // returned.
    qint64 begin();
    void tableCreated(qint64 before, const QString &storedName);
    void tableDropped(qint64 before, const QString &storedName);
    void indexCreated(qint64 before, const QString &storedTable, const QString &storedIndex);
    void indexDropped(qint64 before, const QString &storedTable, const QString &storedIndex);
    void columnsChanged(qint64 before, const QString &storedTable);

    // Moves whenever what is kept changes; the owner compares it at a rollback.
    quint64 stamp() const { return stamp_; }
    // A rollback of the owner's: what was kept after `stampBefore` is forgotten.
    void rolledBack(quint64 stampBefore);
    // Forgets everything (the file replaced, a transaction ended by the engine).
    void forget();

    // How many times the schema table was read (tests).
    int reads() const { return reads_; }

private:
    struct Table {
        QString storedName;
        QStringList indexNames; // stored names, in the order they were made
        std::optional<QList<ColumnDecl>> columns;
        std::optional<QList<schema::StoredIndex>> indexes;
    };

    void ensureCurrent();
    void read();
    qint64 storedVersion() const;
    Table *find(const QString &name);
    // Whether a change made after begin() returned `before` can be entered:
    // the catalogue was current then and the change is the only one since.
    bool enter(qint64 before);

    sqlite3 *db_ = nullptr;
    qint64 version_ = -1; // the schema version of what is kept; -1: nothing kept
    qint64 seen_ = -1;    // the version last read, kept across forget()
    quint64 stamp_ = 0;
    int reads_ = 0;
    QHash<QString, Table> tables_; // by folded name
};

} // namespace cc::engine
