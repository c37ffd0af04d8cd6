// Index repair: gives the tables of one database file the single-column
// indexes the system expects, where a table lacks them (tables copied by a
// query carry no indexes: the conversion of older files, the calendar copy),
// and the server's own indexes of its layouts (TableLayout::ownIndexes).
// It only adds indexes: no table, row, column or existing index is changed,
// but for the server's own indexes that a later own index replaced
// (TableLayout::retiredOwnIndexes), dropped at the end of a whole walk once
// their replacement is there.
//
// Each file has a catalogue of entries tried in order for every table:
//   - a name test (texts searched anywhere in the table name, letter case
//     counting);
//   - a marker: the index whose presence means the table is complete;
//   - the indexes to add, taken from the table layouts the schema declares.
// An entry that reaches a table without its marker adds its set; a later entry
// with the same marker then finds it and ends the table's catalogue turn.
// Then a table that a layout with own indexes names (the stored name as its
// creator makes it) gets each of them it lacks, whatever its marker: they
// carry other names than the catalogue's, so a table the catalogue finds
// complete may still lack them (a file of an earlier version). Building one
// reads the whole table once: about half a second for 300,000 record-card
// rows, so a minute or two for both on a year's card of millions of rows,
// once in the life of the file.
//
// The walk makes its indexes in definition batches of about five seconds
// each (engine DefinitionBatch.h), one commit each, so that it costs what the
// file's tables cost once each, not the square of them (the large-site
// current database after a conversion: some 12,000 indexes in seconds). It
// checks before each index what the engine would refuse (an index of that
// name, a column the table lacks); one refused all the same undoes its batch,
// whose tables then take their turns one by one. SIGTERM or SIGINT ends the
// walk after the table in hand, its batch stored: the next load repairs the
// rest.
//
// Building an index reads its whole table on the one thread, which serves no
// client meanwhile (a year's record card at a large site: half a minute an
// index). So a repair run while clients are served or held is given a time
// limit: it then walks index by index, outside any batch, and stops the build
// in hand when the time is up (undone; those built before it stay); the file
// is then left to the next start, whose repair has no limit and runs before
// the services listen, and every later repair with a limit in this process
// passes it by. Every index built writes one line on standard error: its
// file, table and the time it took.
//
// Calls made by the system:
//   main-window start: RepairIndexesCurrent(databasePathWithoutExtension(DbFile::Current), 0)
//                      RepairIndexesMain(databasePathWithoutExtension(DbFile::Main), 0)
//   calendar arrival:  RepairIndexesHistory(databasePathWithoutExtension(DbFile::History, year), -1)
#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>

namespace cc::schema {
struct TableLayout;
}

namespace cc::db {

struct RepairIndex {
    QString name;
    QString column;
};

struct RepairEntry {
    QStringList containsAny;   // the name contains one of these ...
    QStringList containsNone;  // ... and none of these
    // The monthly record-card tables (RecordCard, year, two-digit month,
    // suffix) are not reached: they have a set of their own.
    bool skipsMonthlyRecordCards = false;
    QString marker;
    QList<RepairIndex> indexes;
};

enum class RepairCatalogue {
    Current,  // the current database
    Main,     // MainZOTA
    History,  // the history database of one year
    OwnOnly,  // no catalogue entry: the server's own indexes alone
};

const QList<RepairEntry> &repairCatalogue(RepairCatalogue catalogue);

// True when the entry's name test holds for the stored table name.
bool entryReaches(const RepairEntry &entry, const QString &table, const QString &dataSuffix);

// The layout with own indexes that the stored table name denotes; nullptr for
// any other table.
const cc::schema::TableLayout *layoutWithOwnIndexes(const QString &table, const QString &dataSuffix);

// The three repairs. path: the file's full path without the dot and the
// extension; family: -1 the local password family, any other value the main
// one. A missing file is created empty. Nothing is shown or thrown: a file
// that does not open is left alone; an engine refusal on one table (a column
// the table lacks, say) ends that table's turn and the walk goes on with the
// next table; indexes added before a refusal stay.
void RepairIndexesCurrent(const QString &path, qint16 family);
void RepairIndexesMain(const QString &path, qint16 family);
void RepairIndexesHistory(const QString &path, qint16 family);

// The walk itself, for any catalogue, within `until` (see above). False when
// it stopped before its end (the time was up, the program ends) or passed the
// file by (left to the next start); true when the walk went through or the
// file did not open.
bool repairIndexes(const QString &path, qint16 family, RepairCatalogue catalogue,
                   QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));

} // namespace cc::db
