// The confirmation-number counter kept in the current database: the one-row table
// ConfirmNumberTRN<suffix>, read and written through the caller's handle, so the draw
// is part of the transaction the caller has begun on it and is stored with its rows or
// not at all. The caller sends the confirmation only after its commit.
#pragma once

#include "trnsvc/ConfirmNumbers.h"

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::trnsvc {

class DatabaseConfirmNumberStore : public ConfirmNumberStore {
public:
    // `database` is the current database as the caller's slot holds it; `dataSuffix`
    // the installation's data suffix.
    DatabaseConfirmNumberStore(cc::engine::Database &database, QString dataSuffix);

    std::optional<double> readLast() override;
    void writeLast(qint32 number, const QDate &workingDate) override;

private:
    cc::engine::Database &m_database;
    QString m_dataSuffix;
    bool m_created = false;
};

} // namespace cc::trnsvc
