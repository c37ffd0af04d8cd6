/*
 * Reads and writes the rows of price-list tables, for files that are exported and for the
 * program's own lists. Reading goes through a compact form that keeps the texts of all rows in one
 * byte array with their end offsets, and builds a full PriceFileRow only when asked. Writing has
 * two paths that share the same field writers: export appends rows to a table that is already
 * open, import looks each code up and adds or changes its row. The order of the selected columns,
 * the reading loop and CompactPriceFileRows::at must agree, as the values are matched by place
 * alone.
 */
#include "transfer/PriceFileTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/ForwardRead.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

#include <QStringList>
#include <QVariant>

namespace cc::transfer {

namespace {

using engine::Recordset;

// "Price1" ... "Price10", made once: a row reads and writes them all.
const QString &priceColumn(int index)
{
    static const std::array<QString, kPriceCount> names = [] {
        std::array<QString, kPriceCount> made;
        for (int i = 0; i < kPriceCount; ++i)
            made[std::size_t(i)] = QStringLiteral("Price%1").arg(i + 1);
        return made;
    }();
    return names[std::size_t(index)];
}

// An empty text is stored as no value: the columns take no zero-length text.
void setText(Recordset &set, const QString &column, const QString &text)
{
    set.setValue(column, text.isEmpty() ? QVariant() : QVariant(text));
}

// Start and end get the same moment. The time is stored as a fraction of a day: 18:00 is 64800000
// ms, divided by 86400000 gives 0.75.
void writeValidity(Recordset &set, const QDate &workingDate, const QTime &time)
{
    const double day = text::dayNumber(workingDate);
    const double timeOfDay = time.msecsSinceStartOfDay() / 86400000.0;
    set.setValue(QStringLiteral("DateFilter"), 0);
    set.setValue(QStringLiteral("ValidDate"), day);
    set.setValue(QStringLiteral("ValidTime"), timeOfDay);
    set.setValue(QStringLiteral("ThroughDate"), day);
    set.setValue(QStringLiteral("ThroughTime"), timeOfDay);
}

// Fills the fields that come from the file. The user ID and the validity are left to the callers,
// and the record must already be in add or edit mode.
void writeItem(Recordset &set, const PriceFileRow &row)
{
    set.setValue(QStringLiteral("Code"), row.code);
    setText(set, QStringLiteral("Description"), row.description);
    for (int i = 0; i < kPriceCount; ++i)
        set.setValue(priceColumn(i), row.prices[size_t(i)]);
    set.setValue(QStringLiteral("TaxPersen"), row.taxPersen);
    setText(set, QStringLiteral("SmallestUnit"), row.smallestUnit);
    setText(set, QStringLiteral("UnitInReport"), row.unitInReport);
    // The value is narrowed to single precision before it is stored: 0.1 is written as about
    // 0.100000001.
    set.setValue(QStringLiteral("ContainedSmallUnit"), double(float(row.containedSmallUnit)));
    setText(set, QStringLiteral("Stamp"), row.stamp);
    setText(set, QStringLiteral("PrincipalCode"), row.principalCode);
}

} // namespace

QString priceListBaseName(bool internal)
{
    return QLatin1String(internal ? schema::internalPriceListLayout().baseName : schema::priceListLayout().baseName);
}

void createPriceFileTable(engine::Database &db, const QString &name)
{
    schema::createTable(db, schema::priceListLayout(), name);
}

CompactPriceFileRows readCompactPriceFileRows(engine::Database &db, const QString &name)
{
    // The columns that travel, named once and read by their place: the texts
    // first, in the order of CompactPriceFileRows, then the numbers.
    static const QString columns = [] {
        // A text added or moved here needs the same change in kTexts and in the numbering used by
        // CompactPriceFileRows::at.
        QStringList names{QStringLiteral("Code"),         QStringLiteral("Description"),
                          QStringLiteral("SmallestUnit"), QStringLiteral("UnitInReport"),
                          QStringLiteral("Stamp"),        QStringLiteral("PrincipalCode")};
        for (int i = 0; i < kPriceCount; ++i)
            names << priceColumn(i);
        names << QStringLiteral("TaxPersen") << QStringLiteral("ContainedSmallUnit");
        return names.join(QLatin1String(", "));
    }();
    CompactPriceFileRows rows;
    // The table name is joined into the statement as it stands, because a parameter can take the
    // place of a value but not of a table; callers must pass a valid name.
    const QString sql
        = QLatin1String("Select ") + columns + QLatin1String(" from ") + name + QLatin1String(" Order by Code");
    engine::readForward(db, sql, {}, [&rows](const engine::ForwardRow &read) {
        int column = 0;
        for (; column < CompactPriceFileRows::kTexts; ++column) {
            rows.texts_.append(read.bytes(column));
            // Only the end of each text is kept; its start is the end of the text before it,
            // across row borders too. An empty text repeats the previous end.
            rows.textEnds_.push_back(rows.texts_.size());
        }
        CompactPriceFileRows::Numbers &numbers = rows.numbers_.emplace_back();
        // column runs on from the texts, so the prices, the tax and the contained unit must be
        // read in just the order in which they were selected.
        for (double &price : numbers.prices)
            price = read.number(column++);
        numbers.taxPersen = read.number(column++);
        numbers.containedSmallUnit = read.number(column++);
    });
    return rows;
}

// The index must be below size(), as nothing here checks it. With six texts to a row, the
// description of row 2 is entry 2 * 6 + 1 = 13 and covers the bytes from textEnds_[12] up to
// textEnds_[13]. The very first text has no entry before it and starts at 0.
PriceFileRow CompactPriceFileRows::at(std::size_t index) const
{
    const std::size_t first = index * kTexts;
    const auto textAt = [&](int which) {
        const std::size_t end = first + std::size_t(which);
        const qsizetype from = end == 0 ? 0 : textEnds_[end - 1];
        return QString::fromUtf8(QByteArrayView(texts_).sliced(from, textEnds_[end] - from));
    };
    PriceFileRow row;
    row.code = textAt(0);
    row.description = textAt(1);
    row.smallestUnit = textAt(2);
    row.unitInReport = textAt(3);
    row.stamp = textAt(4);
    row.principalCode = textAt(5);
    const Numbers &numbers = numbers_[index];
    row.prices = numbers.prices;
    row.taxPersen = numbers.taxPersen;
    row.containedSmallUnit = numbers.containedSmallUnit;
    return row;
}

// Expands every row at once, so the compact form and the full rows are in memory together until it
// returns.
std::vector<PriceFileRow> readPriceFileRows(engine::Database &db, const QString &name)
{
    const CompactPriceFileRows compact = readCompactPriceFileRows(db, name);
    std::vector<PriceFileRow> rows;
    rows.reserve(compact.size());
    for (std::size_t i = 0; i < compact.size(); ++i)
        rows.push_back(compact.at(i));
    return rows;
}

std::shared_ptr<engine::Recordset> openForAddingRows(engine::Database &db, const QString &name)
{
    return db.openRecordset(name, engine::RecordsetType::Table);
}

// Appends without looking for an existing row of the same code. The table stays open, so a caller
// can add many rows through one recordset; values set after addNew() are stored by update().
void addExportedRow(engine::Recordset &table, const PriceFileRow &row, const QString &userId,
                    const QDate &workingDate, const QTime &time)
{
    table.addNew();
    writeItem(table, row);
    setText(table, QStringLiteral("UserID"), userId);
    writeValidity(table, workingDate, time);
    table.update();
}

void importPriceRow(engine::Database &db, const QString &name, const PriceFileRow &row, const QString &userId,
                    const QDate &workingDate, const QTime &time, Validity validity)
{
    const auto set = db.openRecordset(QLatin1String("Select * from ") + name + QLatin1String(" Where Code = ?"),
                                      engine::RecordsetType::Dynaset, {row.code});
    // A set at its end right after opening holds no row, so the code is new to the table.
    const bool added = set->eof();
    if (added) {
        set->addNew();
    } else {
        // Only the first row of the code is changed, should the table hold several.
        set->moveFirst();
        set->edit();
    }
    setText(*set, QStringLiteral("UserID"), userId);
    writeItem(*set, row);
    // A new row needs its validity in any case. An existing row keeps its dates and times unless
    // the caller asks for Renew, while its user ID and item fields are overwritten either way.
    if (added || validity == Validity::Renew)
        writeValidity(*set, workingDate, time);
    set->update();
    set->close();
}

} // namespace cc::transfer
