// The customer tax-properties import (`ImportTaxProperties`) without its
// widgets: a comma-separated file of nine values per record (sequence number
// 1 to 420, customer code, tax name, two address lines, city, region, country,
// zip) is read into rows, each row is verified against the current database,
// and the rows found "OK" are handed to the customer master data one by one.
//
// The window shows what this holds and forwards its events here; tests drive
// it without widgets. Its loops give way to the event loop after every row
// (no nested loop), so that connections accepted earlier are served and an Esc
// typed meanwhile sets the interrupt request, which the loop answers with a
// question. While a loop runs, Search, Verify and Accept do nothing, and a new
// file name is taken only when the loop has ended.
//
// While the window is open no new client connection is accepted: the load
// closes the three service listeners, and closing the window in any way makes
// them listen again (once).
#pragma once

#include "db/DatabaseHandles.h"
#include "platform/ui/ImportWindowState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace cc::tax {

namespace importtext {
inline constexpr auto kCaption = "Import Facility for Customer Tax Properties";
inline constexpr auto kNotVerified = "Not Verified";
inline constexpr auto kUnknownCode = "Code?";
inline constexpr auto kExists = "Exist";
inline constexpr auto kCodeLength = "Code Length?";
inline constexpr auto kOK = "OK";
inline constexpr auto kSaved = "Saved";
inline constexpr auto kVerifyQuestion = "ZUK(R) will verify your list of data. Do you want to continue ?";
inline constexpr auto kAcceptQuestion =
    "This Facility will Update your Inventory Database with new one and/or append.\n\nDo you want to continue ?";
inline constexpr auto kVerifyInterrupt = "Interrupt !. Continue ?";
inline constexpr auto kAcceptInterrupt = "Interrupt !. Do you want to continue ?";
inline constexpr auto kFileNotFound = "Unable to find file %1.";
inline constexpr auto kNotStored = "%1 of %2 row(s) could not be saved; they keep the status \"OK\".";
} // namespace importtext

// The 250-character tax-properties record of a row: code 20, name 50, two
// address lines 50 each, city, region, country and zip 20 each; each the
// trimmed value, blank-padded and cut to its width. `cells` are values 2 to 9.
QString taxCustomerRecord(const QStringList &cells);

class TaxPropertiesImport : public ui::ImportWindowState,
                            public std::enable_shared_from_this<TaxPropertiesImport> {
public:
    // Hands one record to the customer master data
    // (`AcceptTaxCustDataFromImportFacility`); true when the row was stored.
    using HandOver = std::function<QCoro::Task<bool>(QString record)>;

    struct Services {
        std::function<void()> closeListeners; // the three service listeners
        std::function<void()> listenAgain;
        HandOver handOver; // empty: no row can be stored (each keeps "OK")
    };

    static std::shared_ptr<TaxPropertiesImport> create(Services services);

    // The window's events. The window starts them and does not await them.
    QCoro::Task<> search(QString fileName);
    QCoro::Task<> verify();
    QCoro::Task<> accept();

private:
    explicit TaxPropertiesImport(Services services);

    // `ImportTaxProperties.OpenFileCustomerOnline`: the window's own handle.
    [[nodiscard]] QCoro::Task<> openDatabase();
    void releaseDatabase() override;
    QString statusOf(const Row &row);

    Services services_;
    cc::db::SlotDatabases slot_;
    cc::db::DatabasePtr database_;
    bool databaseOpenFailed_ = false;
};

} // namespace cc::tax
