// The customer-data import (`DataImportFacility`) without its widgets: the
// column boxes choose the values of a comma-separated file's records, "&Search"
// loads the file into the grid's rows, "&Verify Incoming File" gives every row
// its status from the master tables of the current database, and "&Accept
// Result" hands the rows found "OK", "OK1" or "OK2" to the customer master data
// one by one, writing each outcome back into the row once it is stored.
//
// The window shows what this holds and forwards its events here; tests drive
// it without widgets. The verification loop gives way to the event loop at
// every row, the acceptance after each short run of rows, whose rows share one
// commit (no nested loop), so that connections accepted earlier are served and
// an Esc typed meanwhile sets the interrupt request, which the loop answers
// with a question. While a loop runs, Search, Verify and Accept do nothing,
// and a new file name is taken only once the loop has ended.
//
// While the window is open no new client connection is accepted: the load
// closes the three service listeners, and the window going in any way (Close,
// the close box, destruction) makes them listen again, once.
#pragma once

#include "db/WriteRequest.h"
#include "platform/ui/ImportWindowState.h"
#include "transfer/CustomerDataFile.h"
#include "transfer/TransferRecords.h"
#include "transfer/WindowDatabase.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace cc::engine {
class Database;
}

namespace cc::transfer {

namespace customertext {
inline constexpr auto kCaption = "Import Facility for Customer's Data";
using importtext::kNotVerified;
inline constexpr auto kSubRouteUnknown = "SubRoute?";
inline constexpr auto kDivisionUnknown = "Division?";
inline constexpr auto kSalesmanUnknown = "Salesman?";
inline constexpr auto kTypeUnknown = "Type ?";
inline constexpr auto kPriceSetUnknown = "PriceSet ?";
inline constexpr auto kCodeCharacters = "Code?";
inline constexpr auto kExist = "Exist";
inline constexpr auto kOK = "OK";
inline constexpr auto kOK1 = "OK1";
inline constexpr auto kOK2 = "OK2";
inline constexpr auto kCodeLength = "Code Length?";
using importtext::kSaved;
// Every status a row can show in the grid's column 1.
inline constexpr const char *kRowStatuses[] = {
    kNotVerified, kSubRouteUnknown, kDivisionUnknown, kSalesmanUnknown, kTypeUnknown, kPriceSetUnknown, kCodeCharacters,
    kExist,       kOK,              kOK1,             kOK2,             kCodeLength,  kSaved};
inline constexpr auto kGeneralName = "General";
inline constexpr auto kGeneralKey = "$General$";
inline constexpr auto kFileNotFound = "Unable to find file %1.";
inline constexpr auto kInvalidFormat = "Invalid File format. Please retry another File.";
inline constexpr auto kLimitReached = "Max. Import is set to 9000 records. Please separate the file to be imported.";
inline constexpr auto kVerifyQuestion = "ZUK(R) will verify your list of data. Do you want to continue ?";
inline constexpr auto kNoMasterTables = "No Record found in your Master DataBase. You must enter your SubRoute, "
                                        "Salesman, or Outlet Type to Continue.";
inline constexpr auto kVerifyInterrupt = "Interrupt !. Continue ?";
inline constexpr auto kAcceptQuestion =
    "This Facility will Update your Customer's Database with new one and/or append.\n\nDo you want to continue ?";
inline constexpr auto kAcceptInterrupt = "You Press 'ESC' key. Do you want me to stop operation ?";
inline constexpr auto kTableNotMade = "Unable to create the table %1. The verification has stopped.";
inline constexpr auto kRowNotStored =
    "Row %1 could not be saved. The acceptance has stopped; the rows after it keep their status.";
} // namespace customertext

class CustomerDataImport : public ui::ImportWindowState,
                           public std::enable_shared_from_this<CustomerDataImport> {
public:
    // Hands a customer record to the customer master data
    // (`AcceptCustDataFromImportFacility`) with the import row status: the row
    // written as one step, its commit still to come; the step's reply is the
    // status afterwards, nothing when the row could not be saved.
    using CustomerHandOver = std::function<QCoro::Task<db::WrittenStep>(QString record, QString importStatus)>;
    // The division row alone (`AcceptCustDataFromImportFacilityToMultiCycle`):
    // "Saved" or "Exist", nothing when it could not be saved.
    using DivisionRowHandOver = std::function<QCoro::Task<db::WrittenStep>(QString record)>;
    // The stored customer of a code as a customer record; nothing for none.
    using StoredCustomer = std::function<std::optional<QString>(cc::engine::Database &, const QString &code)>;

    struct Services {
        std::function<void()> closeListeners; // the three service listeners
        std::function<void()> listenAgain;
        CustomerHandOver handOverCustomer;       // empty: no row can be stored
        DivisionRowHandOver handOverDivisionRow; // empty: no row can be stored
        StoredCustomer storedCustomer;           // empty: every customer counts as new
        std::function<QDate()> workingDate;      // empty: the calendar's working date
    };

    static std::shared_ptr<CustomerDataImport> create(Services services);

    // The window's events. The window starts them and does not await them.
    QCoro::Task<> search(QString fileName);
    QCoro::Task<> verify();
    QCoro::Task<> accept();
    // A column box changed (boxes 0-3 do not change): it and every later box
    // take the state.
    void setColumnBox(int box, bool checked);

    // What the window shows.
    const ColumnBoxes &columnBoxes() const { return boxes_; }
    // The division-name list: entry r for grid row r (0 unused).
    const QStringList &divisionNames() const { return divisionNames_; }
    bool searchEnabled() const { return searchEnabled_; }
    const QString &inProgress() const { return inProgress_; }
    // Changes whenever the grid's rows are replaced or cleared.
    int gridGeneration() const { return gridGeneration_; }

    // The running count (inProgress()) moved while a file is read: the reading
    // does not give way to the event loop, so the window paints the count itself.
    std::function<void()> countShown;

private:
    explicit CustomerDataImport(Services services);

    struct Verdict {
        QString status;
        bool needsDivisionRowTable = false;
    };
    Verdict judge(int row, cc::engine::Database &db);
    bool earlierNewCustomer(int row, const QString &code) const;
    [[nodiscard]] QCoro::Task<db::WrittenStep> handOver(int row, cc::engine::Database &db);
    // Writes the outcomes of `written` rows into the grid once their commit
    // has settled; the first row that could not be saved, if any.
    [[nodiscard]] QCoro::Task<std::optional<int>> settle(QList<std::pair<int, db::WrittenStep>> written);

    // The load checks every column box.
    void loaded() override { boxes_ = ColumnBoxes(); }
    void releaseDatabase() override { database_.release(); }
    void clearGrid() override;
    void endAcceptance();
    QDate workingDate() const;

    Services services_;
    WindowDatabase database_;
    ColumnBoxes boxes_;
    QStringList divisionNames_;
    int loadedValueCount_ = 30;
    int gridGeneration_ = 0;
    bool searchEnabled_ = true;
    QString inProgress_;
};

} // namespace cc::transfer
