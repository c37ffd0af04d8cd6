// Every statement of the transfer windows on a table of the price-list layout
// (24 columns, indexes Ndex to Ndex6): the export file's table, the incoming
// standard file's table and the server's regular or internal price list that
// the imports write. The table name is the caller's (base name and suffix or
// extension), always one the program built, never one read from outside; codes
// reach SQL as bound parameters.
//
// Every function raises engine::DbError when the table cannot be read or
// written.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <memory>
#include <vector>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::transfer {

inline constexpr int kPriceCount = 10;

// The values of a price-list row that travel between files; the user, the
// stamp and the validity columns are each writer's own.
struct PriceFileRow {
    QString code;
    QString description;
    std::array<double, kPriceCount> prices{};
    double taxPersen = 0;
    QString smallestUnit;
    QString unitInReport;
    double containedSmallUnit = 0;
    QString stamp;
    QString principalCode;
};

// "ServerMasterPriceList" or "ServerMasterInternalPriceList".
QString priceListBaseName(bool internal);

// `CreatePriceListTable`: the table with the 24 columns and the seven indexes.
void createPriceFileTable(engine::Database &db, const QString &name);

// Every row of a table in ascending Code, read at once and kept compactly:
// each row's numbers side by side and the texts of all rows in one block, so
// that tens of thousands of rows are read in one short go; a row's texts are
// made when the row is taken.
class CompactPriceFileRows {
public:
    std::size_t size() const { return numbers_.size(); }
    PriceFileRow at(std::size_t index) const;

private:
    friend CompactPriceFileRows readCompactPriceFileRows(engine::Database &db, const QString &name);
    // Code, Description, SmallestUnit, UnitInReport, Stamp, PrincipalCode.
    static constexpr int kTexts = 6;
    struct Numbers {
        std::array<double, kPriceCount> prices{};
        double taxPersen = 0;
        double containedSmallUnit = 0;
    };
    std::vector<Numbers> numbers_;
    QByteArray texts_;                // UTF-8, one after another
    std::vector<qsizetype> textEnds_; // where each text ends, kTexts a row
};

CompactPriceFileRows readCompactPriceFileRows(engine::Database &db, const QString &name);

// Every row in ascending Code, read at once.
std::vector<PriceFileRow> readPriceFileRows(engine::Database &db, const QString &name);

// The table opened for adding rows (its own rows are never read).
std::shared_ptr<engine::Recordset> openForAddingRows(engine::Database &db, const QString &name);
// The export: a new row with the source's values, the exporting user,
// DateFilter 0, the working date and the time of day as start and end.
void addExportedRow(engine::Recordset &table, const PriceFileRow &row, const QString &userId,
                    const QDate &workingDate, const QTime &time);

// How an import treats the validity columns of an item it finds.
enum class Validity {
    Renew,  // the standard file: start and end become the working date and time
    Keep,   // the comma-separated file: an existing row keeps them
};

// An import writes one item: the first row of the code is edited, or a row is
// added (DateFilter 0, validity the working date and time). The description,
// prices, tax, units, content, principal code and stamp are the row's; UserID
// the signed-in user.
void importPriceRow(engine::Database &db, const QString &name, const PriceFileRow &row, const QString &userId,
                    const QDate &workingDate, const QTime &time, Validity validity);

} // namespace cc::transfer
