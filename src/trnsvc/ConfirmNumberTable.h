// The confirmation-number counter kept in the current database: the one-row table
// ConfirmNumberTRN<suffix> (declared as schema::confirmNumberLayout()), read and
// written through the caller's handle, so the draw is part of the transaction the
// caller has begun on it and is stored with its rows or not at all. The caller
// sends the confirmation only after its commit. Every statement on the table, and
// the only spelling of its columns, is here.
#pragma once

#include "trnsvc/ConfirmNumbers.h"

#include <QString>
#include <QStringView>

namespace cc::engine {
class Database;
}

namespace cc::trnsvc {

// "ConfirmNumberTRN" followed by the trimmed data suffix.
QString confirmNumberTableName(QStringView dataSuffix);

class ConfirmNumberTable : public ConfirmNumberStore {
public:
    // `database` is the current database as the caller's slot holds it; `dataSuffix`
    // the installation's data suffix.
    ConfirmNumberTable(cc::engine::Database &database, QString dataSuffix);

    std::optional<double> readLast() override;
    void writeLast(qint32 number, const QDate &workingDate) override;

private:
    cc::engine::Database &database_;
    QString dataSuffix_;
    bool created_ = false;
};

} // namespace cc::trnsvc
