// A new file filled with chosen tables of a closed file, each as
// "SELECT * INTO [table] IN '<new file>' FROM [table]" makes it (its columns as
// the query declares them, its rows), with the indexes the table has in the
// source, under their names, with their columns and the same uniqueness (a
// format conversion: a primary key stays one, an index of a later version
// stays where no repair or upgrade would make it again); an index the engine
// cannot make again on plain columns is left out.
//
// Made table by table, the new file would cost the square of its tables: the
// engine below re-reads the new file's whole schema after each definition, and
// each statement into another file is a transaction of its own. Here every
// table goes into the new file within one transaction, the new file's schema
// rows kept aside meanwhile (SchemaRowsAside.h), so the work follows the
// file's pages and tables once each. Nothing of the new file is stored before
// finish(); the source is only read.
#pragma once

#include "platform/engine/StopCheck.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace cc::engine {

class TablesIntoNewFile {
public:
    // Opens the closed file `source` with `sourcePassword` and begins the new
    // file `target` (incremental mode) with `targetPassword`. Raises "invalid
    // path", "file not found", "database already exists" (target), "file
    // already in use" (source open in this process), "not a valid password".
    // `stop` is asked between tables and within each copy.
    TablesIntoNewFile(const QString &source, const QString &sourcePassword, const QString &target,
                      const QString &targetPassword, StopCheck stop = StopCheck());
    // Unfinished: nothing is stored and the new file is removed.
    ~TablesIntoNewFile();
    TablesIntoNewFile(const TablesIntoNewFile &) = delete;
    TablesIntoNewFile &operator=(const TablesIntoNewFile &) = delete;

    // The source's table names without the engine's own, in alphabetical order.
    QStringList tableNames() const;
    // Copies one table; raises DbError (err::Stopped when the check stopped
    // it), and then nothing of that table is in the new file.
    void copy(const QString &table);
    // Stores the new file (one commit) and closes both files.
    void finish();

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

} // namespace cc::engine
