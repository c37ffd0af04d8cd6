// Copying a row to and from a struct by column name, and a struct to and from a
// fixed-width record (platform/text FixedRecord) by field name. A table file
// declares once which member holds which column of its declared layout:
//
//     const db::RowCopy<UserAccount> kAccount(schema::usersLayout(), {
//         {"UserID", &UserAccount::userId, db::EmptyText::Refused},
//         {"Description", &UserAccount::description},
//         {"LastUpdate", &UserAccount::lastUpdate}, ...});
//     UserAccount account = kAccount.read(*rows);   // the current row
//     kAccount.write(account, *rows);                // into the row being edited
//     auto all = kAccount.readAll(db, table);        // every row, in stored order
//
// A text longer than its column is refused by the engine; fitTexts() cuts the
// text members to their columns first. Writing into a set of an older table
// that lacks some columns may pass those over (MissingColumns::PassedOver).
//
// A column name that the layout does not declare is a programming error: the
// copy refuses it when it is made (std::logic_error), so a misspelt column is
// found by the first test that touches the table, not by a request.
//
// Values as the engine holds them: a text member reads a null as empty text; a
// whole or floating number member reads a null as 0; a date member reads the day
// number of the column (a null is an invalid date) and writes an invalid date
// as no value. An empty text is written as no value (the engine takes no
// zero-length text), except in a column marked EmptyText::Refused, where the
// engine's refusal of it reaches the caller (a key that must not be empty).
//
// The same columns copy from a received record by the fields of the same names
// (texts trimmed, numbers read as their leading number, for a whole column
// without its fraction and held to the column's range) and to a record being
// built (texts as they are, numbers in their plain form); a column without a
// field of its name in the record is passed over. Dates travel in several
// forms on the wire, so they are read and written by the caller.
#pragma once

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/TableLayout.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace cc::db {

enum class EmptyText {
    AsNoValue, // an empty text is stored as no value
    Refused,   // written as it is: the engine refuses a zero-length text
};

// Writing into a set that lacks some of the columns (an older table).
enum class MissingColumns {
    Refused,    // the engine's "item not found" reaches the caller
    PassedOver, // only the columns the set has are written
};

template <class Row>
class RowCopy {
public:
    using Member = std::variant<QString Row::*, int Row::*, qint16 Row::*, double Row::*, QDate Row::*>;

    struct Column {
        const char *name;
        Member member;
        EmptyText empty = EmptyText::AsNoValue;
    };

    RowCopy(const schema::TableLayout &layout, std::initializer_list<Column> columns) : columns_(columns)
    {
        for (const Column &column : columns_) {
            const schema::ColumnLayout *declared = layout.column(QLatin1String(column.name));
            if (!declared)
                throw std::logic_error(std::string("the layout of ") + layout.baseName + " declares no column "
                                       + column.name);
            textSizes_.push_back(declared->type == engine::FieldType::Text ? declared->size : 0);
        }
    }

    // Cuts every text member to the size of its Text column (the engine
    // refuses a longer text).
    void fitTexts(Row &row) const
    {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (const auto *member = std::get_if<QString Row::*>(&columns_[i].member); member && textSizes_[i] > 0)
                row.**member = text::cut(row.**member, textSizes_[i]);
        }
    }

    // The current row of the set.
    Row read(const engine::Recordset &set) const
    {
        Row row{};
        read(set, row);
        return row;
    }

    // Every row of a table in stored order: empty when the file holds no such
    // table, nothing when the table is there but cannot be read.
    std::optional<std::vector<Row>> readAll(engine::Database &db, const QString &table) const
    {
        std::vector<Row> rows;
        if (!db.tableExists(table))
            return rows;
        try {
            const auto set = db.openRecordset(table, engine::RecordsetType::Snapshot);
            for (; !set->eof(); set->moveNext())
                rows.push_back(read(*set));
            set->close();
        } catch (const engine::DbError &) {
            return std::nullopt;
        }
        return rows;
    }

    void read(const engine::Recordset &set, Row &row) const
    {
        for (const Column &column : columns_) {
            const QVariant value = set.value(QLatin1String(column.name));
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (!kHolds<T>)
                        return;
                    else if constexpr (std::is_same_v<T, QString>)
                        row.*member = value.toString();
                    else if constexpr (std::is_same_v<T, QDate>)
                        row.*member = value.isValid() ? text::dateFromDayNumber(value.toDouble()) : QDate();
                    else if constexpr (std::is_same_v<T, double>)
                        row.*member = value.toDouble();
                    else
                        row.*member = T(value.toInt());
                },
                column.member);
        }
    }

    // Into the row the set is adding or editing.
    void write(const Row &row, engine::Recordset &set, MissingColumns missing = MissingColumns::Refused) const
    {
        for (const Column &column : columns_) {
            if (missing == MissingColumns::PassedOver && set.fieldIndex(QLatin1String(column.name)) < 0)
                continue;
            QVariant value;
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (kHolds<T>) {
                        const T &held = row.*member;
                        if constexpr (std::is_same_v<T, QString>)
                            value = held.isEmpty() && column.empty == EmptyText::AsNoValue ? QVariant() : QVariant(held);
                        else if constexpr (std::is_same_v<T, QDate>)
                            value = held.isValid() ? QVariant(held) : QVariant();
                        else
                            value = QVariant(held);
                    }
                },
                column.member);
            set.setValue(QLatin1String(column.name), value);
        }
    }

    // The fields of a received record that carry the columns' names.
    void read(const text::FixedRecord &record, Row &row) const
    {
        for (const Column &column : columns_) {
            if (!text::findField(record.layout(), column.name))
                continue;
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<T, QString>)
                        row.*member = record.trimmed(column.name);
                    else if constexpr (std::is_same_v<T, double>)
                        row.*member = record.number(column.name);
                    else if constexpr (!std::is_same_v<T, QDate>)
                        row.*member = wholeNumber<T>(record.number(column.name));
                },
                column.member);
        }
    }

    // Into the fields of a record being built that carry the columns' names.
    void write(const Row &row, text::FixedRecord &record) const
    {
        for (const Column &column : columns_) {
            if (!text::findField(record.layout(), column.name))
                continue;
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<T, QString>)
                        record.set(column.name, row.*member);
                    else if constexpr (!std::is_same_v<T, QDate>)
                        record.set(column.name, text::strTrimmed(double(row.*member)));
                },
                column.member);
        }
    }

private:
    // Whether a row can hold a member of type T. A row smaller than the type
    // holds none: that alternative of Member is never visited, and the copies
    // between a set and a row compile no access through it (the optimizer
    // took such an access for one past the row's end and warned of it).
    template <class T>
    static constexpr bool kHolds = sizeof(T) <= sizeof(Row);

    // A received number for a whole member: without its fraction, held to the
    // member's range (a conversion out of range is undefined); not a number
    // reads as 0.
    template <class T>
    static T wholeNumber(double value)
    {
        if (std::isnan(value))
            return T(0);
        const double whole = std::trunc(value);
        return T(std::clamp(whole, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
    }

    std::vector<Column> columns_;
    std::vector<int> textSizes_; // per column: the size of a Text column, else 0
};

} // namespace cc::db
