// Confirmation numbers: every transaction the transaction service accepts gets the
// next number of one counter shared by all connections (1 ... 999999, then 1 again),
// kept in the one-row table ConfirmNumberTRN<suffix> of the current database
// (ConfirmNumberTable.h). The
// number is drawn inside the transaction whose rows it confirms, so the counter and the
// rows are stored together or not at all.
#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace cc::net {
class Connection;
} // namespace cc::net

namespace cc::trnsvc {

inline constexpr qint32 kLastConfirmNumber = 999999;

// Raised when the counter cannot be read or written; the draw hands out nothing.
class ConfirmNumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Access to the counter row, inside the caller's open transaction.
class ConfirmNumberStore {
public:
    virtual ~ConfirmNumberStore() = default;
    // The last number handed out, or nothing when the table holds no row yet. Creates
    // the table when it is missing (once; a table that still cannot be read is an error).
    virtual std::optional<double> readLast() = 0;
    // Stores the number and the working date of the draw in the first row (adding the
    // row when there is none).
    virtual void writeLast(qint32 number, const QDate &workingDate) = 0;
};

// The number after `last`: last + 1, and 1 after 999999 (or after a stored value that
// is out of the counter's range).
qint32 followingConfirmNumber(double last);

// Draws the next number: reads the counter, writes the new number, and only then
// leaves it in the connection's confirmation number. When reading or writing fails it
// throws ConfirmNumberError and the connection keeps its previous number, so a number
// is never handed out without being stored.
qint32 NextConfirmNumber(net::Connection &connection, ConfirmNumberStore &store, const QDate &workingDate);

// "C/CC/" and the number as seven digits: 42 -> "C/CC/0000042".
QString confirmNumberText(qint32 number);

} // namespace cc::trnsvc
