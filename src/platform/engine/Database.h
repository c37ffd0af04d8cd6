// An open database file, as a workspace hands it out. SQL is written in the
// system's own dialect (see SqlTranslator.h); values from outside always
// travel as parameters: each ? in the text takes the next value of `params`.
// A closed handle raises "object invalid" when used.
//
// Every write joins the open write step, or is a step of its own (see
// WriteStep.h); closing the last handle of a file commits them.
#pragma once

#include "platform/engine/Recordset.h"
#include "platform/engine/StopCheck.h"
#include "platform/engine/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace cc::engine {

class FileConnection;
class Workspace;

class Database : public std::enable_shared_from_this<Database>
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The path it was opened with.
    const QString &name() const { return name_; }
    bool isOpen() const { return open_; }
    bool isExclusive() const { return exclusive_; }
    bool isReadOnly() const { return readOnly_; }

    // Closes its record sets; the last handle of a file commits the writes
    // made so far (unless a write step is still open).
    void close();
    // True while a record set opened through this handle is open.
    bool hasOpenRecordsets() const;

    // Runs an action or definition statement; returns the rows it changed.
    int execute(const QString &sql, const QVariantList &params = {});
    int recordsAffected() const { return recordsAffected_; }

    // A table name (all rows, stored order, editable) or a SELECT.
    std::shared_ptr<Recordset> openRecordset(const QString &source,
                                             RecordsetType type = RecordsetType::Default,
                                             const QVariantList &params = {});
    // A dynaset of the SELECT `sql` over one table whose rows are those of
    // `keys` (row ids), in that order, instead of those its own order reads:
    // for a caller that found and ordered the ids itself, a page at a time.
    // Each row is read when it becomes current, while `sql`'s condition still
    // selects it (else RecordDeleted), as in any dynaset. InvalidOperation for
    // a statement that is no SELECT over one table.
    std::shared_ptr<Recordset> openRecordsetOfKeys(const QString &sql, const QVariantList &params,
                                                   QList<qint64> keys);

    // Gives back the file's cached pages that no statement holds now. A read
    // that passed far more of the file than its cache keeps (a whole period
    // of a large file) leaves pages there that the next reads seldom need;
    // they are read again where one does.
    void releaseCachedPages();

    // The plan the engine below makes for a read or an action statement, as a
    // snapshot or execute() runs it: one line per step (StatementPlans.h).
    // For tests and measurements of what an index does for a statement.
    QStringList queryPlan(const QString &sql) const;

    // Definitions.
    QStringList tableNames() const;
    bool tableExists(const QString &name) const;
    TableDef tableDef(const QString &name) const; // "item not found" for a missing table
    // The names of a table's indexes, as tableDef() gives them, without reading
    // their columns: what a loop over every table of a file asks.
    QStringList indexNames(const QString &table) const;
    // Whether table `table` has a column `field` (false for a missing table);
    // answered from what is kept of the file's schema while it stays the
    // same, so that a write may ask it every time.
    bool hasField(const QString &table, const QString &field) const;
    void appendTableDef(const TableDef &def);
    void createIndex(const QString &table, const IndexDef &index);
    // The same outside any write step, with `stop` asked while the engine
    // builds the index (every few thousand of its instructions): the group
    // writes are committed first (and those that the requests the commit
    // resumes write at once, until none is left; `stop` is asked before each
    // further commit) and the index is made in a transaction of its own,
    // which a stop rolls back (raising err::Stopped), and nothing else with
    // it. Raises err::WriteStepOpen inside a step (a stop there would end the
    // step's whole transaction).
    void createIndex(const QString &table, const IndexDef &index, const StopCheck &stop);
    void createField(const QString &table, const FieldDef &field);
    void renameTable(const QString &from, const QString &to);
    // Definitions are read afresh on every call; kept for the callers' pattern.
    void refresh() const { checkOpen(); }

    // Re-encrypts the file; the handle must be the exclusive open.
    void changePassword(const QString &oldPassword, const QString &newPassword);

    // Copies the file into the new file `target`, encrypted with `password`:
    // every table with its rows, every index, view and trigger, in one
    // transaction, the file's page size and free-page mode kept. `stop` is
    // asked every few thousand of the engine's instructions; a stop raises
    // err::Stopped. A stop or a failure removes `target`; this file is only
    // read. The group writes are committed first, again and again while the
    // requests each commit resumes write at once, until none is left (a stop
    // ends that too). Raises "database already
    // exists" (target), "invalid path", err::WriteStepOpen inside a step, and
    // is refused once the program's end has begun.
    void copyIntoNewFile(const QString &target, const QString &password, const StopCheck &stop);

private:
    friend class Workspace;
    friend class DefinitionBatch;
    Database(Workspace *owner, std::shared_ptr<FileConnection> connection, const QString &name,
             bool exclusive, bool readOnly);
    void checkOpen() const;
    void checkWritable() const;
    void closeRecordsets();
    // `set`, tracked among the open record sets of this handle.
    std::shared_ptr<Recordset> kept(std::shared_ptr<Recordset> set);

    Workspace *owner_;
    std::shared_ptr<FileConnection> connection_;
    QString name_;
    bool exclusive_;
    bool readOnly_;
    bool open_ = true;
    int recordsAffected_ = 0;
    std::vector<std::weak_ptr<Recordset>> recordsets_;
};

} // namespace cc::engine
