// The price-list import (`ImportPriceList`) without its widgets. Two layouts:
// the standard price file that the export writes ("ZUK Standard File") and a
// comma-separated file of 13 values per record (sequence 1 to 65000, item
// code, % tax, ten prices). Each item is checked against the inventory module
// before anything is written; acceptance writes into the regular or the
// internal price list of the current database.
//
// Standard file: the signature and write-back test, the file's rows in Code
// order, each looked up and compared (description question; largest unit,
// content and smallest unit must agree unless the largest unit is "n/a");
// acceptance writes every verified row, validity renewed.
//
// Comma-separated file: loaded into grid rows ("Not Verified"); verification
// resets every row, then looks each up in turn: "Verified", or "Tax?" when
// the tax is above 99, or "Code?" for a code that is empty or longer than 12;
// acceptance writes the "Verified" rows with the inventory module's
// description, units, content and principal code and the file's tax and
// prices, an existing row keeping its validity columns.
//
// A failed look-up, an unknown item or a refused difference stops the
// verification with its message. Acceptance writes its rows in short runs,
// each one write step whose commit is awaited before the next: a run's grid
// rows show "Saved" once it is stored. A row that cannot be stored keeps its
// status and the closing box counts it; a run that cannot be stored ends the
// acceptance, its rows and the later ones counted so.
#pragma once

#include "transfer/ImportSteps.h"
#include "transfer/InventoryItemLookUp.h"
#include "transfer/OperatorSignIn.h"
#include "transfer/PriceFileTable.h"
#include "transfer/TransferRecords.h"
#include "transfer/WindowDatabase.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <vector>

namespace cc::transfer {

namespace importtext {
inline constexpr auto kCaption = "Price List Master - Import by Vantrel International";
inline constexpr auto kInternalCaption = "Internal-Price List Master - Import by Vantrel International";
inline constexpr auto kFrame = "PRICE LIST MASTER - IMPORT";
inline constexpr auto kInternalFrame = "INTERNAL-PRICE LIST MASTER - IMPORT";
inline constexpr auto kTaxQuery = "Tax?";
inline constexpr auto kCodeQuery = "Code?";
inline constexpr auto kNotZuk = "This is not an ZUK-File. Unable to continue.";
inline constexpr auto kNothingToImport = "No Price List to be imported.";
inline constexpr auto kWriteProtected = "Unable to open the file. Please release the write-protected tab to continue.";
inline constexpr auto kAcceptQuestion = "You have selected to 'Accept-Now'.\n Price-List will be appended and \n"
                                        " All EXISTING Price by Item (if any) will be OVER-WRITTEN.\n\n"
                                        "Do you want to continue?";
inline constexpr auto kNotStored = "Import is done, but %1 of %2 row(s) could not be saved; they keep their status.";
inline constexpr auto kDifferentDescription =
    "Different Product description.\n\n Incoming Product Description is... %1, and \n"
    " Your KOV-IV Product Description is %2 !\n\n Do you want to accept it, anyway?";
inline constexpr auto kDifferentLargestUnit = "Different Largest Unit.\n\n Incoming Largest-Unit is... %1, and \n"
                                              " Your KOV-IV Largest-Unit is %2 !.\n\n Unable to continue.";
inline constexpr auto kDifferentContent = "Different Product content.\n\n Incoming Content is... %1, and \n"
                                          " Your KOV-IV Content is %2 !.\n\n Unable to continue.";
inline constexpr auto kDifferentSmallestUnit = "Different Smallest Unit.\n\n Incoming Smallest-Unit is... %1, and \n"
                                               " Your KOV-IV Smallest-Unit is %2 !.\n\n Unable to continue.";
} // namespace importtext

// A grid cell holding a number: kept as read when it reads as a number under
// the enforced regional settings (decimal comma, thousands point), else "0".
QString NormaliseNumberCell(const QString &text);

class PriceListImport : public ImportSteps, public std::enable_shared_from_this<PriceListImport> {
public:
    enum class Layout { Standard, CommaSeparated };

    struct Services {
        std::function<PeerLink()> inventory;
        std::function<void()> enforceRegionalSettings;
    };

    // One record row of the grid.
    struct Row {
        QString sequence;  // the grid row number, "##,0"
        QString status;
        QString itemCode;     // as read
        QStringList numbers;  // "% Tax", "Price 1" ... "Price 10", normalised
        InventoryItem lookUp; // of the last verification
    };

    // The item panels.
    struct Panels {
        QString code, description, largestUnit, content, smallestUnit;
    };

    static std::shared_ptr<PriceListImport> create(std::shared_ptr<OperatorSignIn> signIn, Services services);

    // Window events.
    void setLayout(Layout layout);
    void setInternal(bool internal);
    void fileNameChanged();
    // The user ID changed: back to the locked state.
    void relock();
    QCoro::Task<> enterInFileName(QString fileName);
    QCoro::Task<> load(QString fileName);
    QCoro::Task<> verify(QString fileName);
    QCoro::Task<> accept();

    // What the window shows.
    Layout layout() const { return layout_; }
    bool internal() const { return internal_; }
    bool internalEnabled() const { return internalEnabled_; }
    const QList<Row> &rows() const { return rows_; }
    bool loadVisible() const { return layout_ == Layout::CommaSeparated; }
    const Panels &panels() const { return panels_; }

private:
    PriceListImport(std::shared_ptr<OperatorSignIn> signIn, Services services);

    QCoro::Task<> verifyStandard(QString fileName);
    QCoro::Task<> verifyCsv();
    QCoro::Task<> acceptRows(std::vector<PriceFileRow> rows, QList<int> gridRows, Validity validity);
    // One look-up with its messages; false when the verification stops.
    QCoro::Task<bool> lookUp(QString code, InventoryItem &item);
    QCoro::Task<bool> compareWithInventory(const PriceFileRow &row, const InventoryItem &item);
    void withdrawAccept();
    void verificationDone();
    QString tableName() const;

    Services services_;

    Layout layout_ = Layout::Standard;
    bool internal_ = false;
    bool internalEnabled_ = true;
    QList<Row> rows_;
    std::vector<PriceFileRow> standardRows_;  // the rows of the last complete standard verification
    Panels panels_;
};

} // namespace cc::transfer
