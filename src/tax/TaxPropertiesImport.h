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
#include "platform/ui/ImportSession.h"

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

class TaxPropertiesImport : public std::enable_shared_from_this<TaxPropertiesImport> {
public:
    // Hands one record to the customer master data
    // (`AcceptTaxCustDataFromImportFacility`); true when the row was stored.
    using HandOver = std::function<QCoro::Task<bool>(QString record)>;

    struct Services {
        std::function<void()> closeListeners; // the three service listeners
        std::function<void()> listenAgain;
        HandOver handOver; // empty: no row can be stored (each keeps "OK")
    };

    using View = ui::ImportSession::View;

    struct Row {
        QString sequence;  // column 0, "##,0"
        QString status;    // column 1
        QStringList cells; // columns 2 to 9, as read
    };

    static std::shared_ptr<TaxPropertiesImport> create(Services services);

    void setView(View view) { session_.setView(std::move(view)); }

    // The window's load: the listeners are closed.
    void load();
    // The window goes (Close button, close box or destruction): the listeners
    // listen again, the database handle is let go and a running loop ends at
    // its next row. Only the first call acts.
    void close();

    // The window's events. The window starts them and does not await them.
    QCoro::Task<> search(QString fileName);
    QCoro::Task<> verify();
    QCoro::Task<> accept();
    void fileNameChanged();
    void escPressed() { interruptRequest_ = 5; }

    // What the window shows.
    const QList<Row> &rows() const { return rows_; }
    bool gridVisible() const { return gridVisible_; }
    bool gridEnabled() const { return gridEnabled_; }
    int currentRow() const { return currentRow_; } // 1-based record row; 0 for none
    bool verifyEnabled() const { return verifyEnabled_; }
    bool acceptEnabled() const { return acceptEnabled_; }
    bool escStripVisible() const { return escStripVisible_; }
    int progress() const { return progress_; }
    int progressMaximum() const { return progressMaximum_; }
    const QString &startSequence() const { return startSequence_; }
    const QString &endSequence() const { return endSequence_; }
    bool fileLoaded() const { return fileLoaded_; }
    bool fileVerified() const { return fileVerified_; }
    bool running() const { return session_.running(); }
    bool closed() const { return session_.closed(); }

private:
    explicit TaxPropertiesImport(Services services);

    // `ImportTaxProperties.OpenFileCustomerOnline`: the window's own handle.
    [[nodiscard]] QCoro::Task<> openDatabase();
    void clearGrid();
    void changed() { session_.changed(); }
    void focusFileName() { session_.focusFileName(); }
    void endLoop();
    QString statusOf(const Row &row);

    Services services_;
    ui::ImportSession session_;
    cc::db::SlotDatabases slot_;
    cc::db::DatabasePtr database_;
    QList<Row> rows_;

    bool fileLoaded_ = false;
    bool fileVerified_ = false;
    int interruptRequest_ = 0;
    bool databaseOpenFailed_ = false;

    bool gridVisible_ = false;
    bool gridEnabled_ = true;
    int currentRow_ = 0;
    bool verifyEnabled_ = false;
    bool acceptEnabled_ = false;
    bool escStripVisible_ = false;
    int progress_ = 0;
    int progressMaximum_ = 1;
    QString startSequence_;
    QString endSequence_;
};

} // namespace cc::tax
