// A row that call-result recording builds before it writes anything: its
// columns by name, in the order they were set, checked against the table's
// declared layout so that a record that cannot be stored is refused before any
// of its writes begins.
#pragma once

#include "schema/TableLayout.h"

#include <QString>
#include <QVariant>

#include <stdexcept>
#include <utility>
#include <vector>

namespace cc::calls {

// A call record that cannot be stored whole; its text is the reason the client
// gets behind the command's failure marker.
class CallRecordRefused : public std::runtime_error
{
public:
    explicit CallRecordRefused(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

struct ColumnValue {
    QString column;
    QVariant value;
};

class CallRow
{
public:
    // Sets the column, replacing an earlier value of it in its place.
    CallRow &set(const QString &column, const QVariant &value);
    CallRow &set(const char *column, const QVariant &value) { return set(QLatin1String(column), value); }
    // The value set, or an invalid QVariant.
    QVariant value(const char *column) const;
    // Read in place from a row that stays; handed over from a temporary one,
    // so that a loop over a returned row's values holds values of its own.
    const std::vector<ColumnValue> &values() const & { return values_; }
    std::vector<ColumnValue> values() && { return std::move(values_); }

private:
    std::vector<ColumnValue> values_;
};

// Puts every value into the form of its column and refuses the row (throwing
// CallRecordRefused naming the column) when one cannot be stored: a text longer
// than its column, a whole number beyond 16 bits, a day number no date holds. An
// empty text becomes one blank in a table that refuses empty texts. A column the
// layout does not declare is a programming error (std::logic_error).
void fitToLayout(CallRow &row, const schema::TableLayout &layout);

} // namespace cc::calls
