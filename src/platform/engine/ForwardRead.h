// A SELECT read once, front to back, each row handed to the caller while the
// statement stands on it and kept nowhere by the engine: for work that reads
// tens of thousands of rows into its own structures in one go (a whole price
// list at one moment), at a fraction of what a snapshot record set costs,
// which keeps every value of every row until it closes.
//
// The text is the system's dialect, translated as for a record set; values
// from outside go as parameters. A null reads as an empty text or 0.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3_stmt;

namespace cc::engine {

class Database;

// The row the read stands on; valid only within the call it is handed to.
class ForwardRow {
public:
    explicit ForwardRow(sqlite3_stmt *statement)
        : statement_(statement)
    { }
    QString text(int column) const;
    // The text's bytes as stored (UTF-8), valid until the next row.
    QByteArrayView bytes(int column) const;
    double number(int column) const;

private:
    sqlite3_stmt *statement_;
};

// Reads every row of `sql` on `db` in its order. Throws DbError.
void readForward(Database &db, const QString &sql, const QVariantList &params,
                 const std::function<void(const ForwardRow &row)> &row);

} // namespace cc::engine
