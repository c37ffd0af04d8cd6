// The secondary sub-route import (`ImportSecondarySubroute`) without its
// widgets. A comma-separated file of 34 values per record (sequence 1 to
// 65000, salesman, outlet, primary sub-route, secondary sub-routes 2 to 31) is
// loaded into grid rows ("Not Verified"); the check marks each row "Verified",
// "Key ??" when no customer has that salesman, outlet and primary sub-route
// together, or "Sub k ??" for the first secondary sub-route k that the
// sub-route table does not hold; the acceptance appends the outlet of every
// "Verified" row to the visit order of each of its secondary sub-routes and
// records the sub-route in the customer's slot k - 1.
//
// The acceptance writes in one write step, each row a part of it: a row whose
// writes fail (a sequence table that cannot be made, a refused write) is
// undone, the run stops there with a message and the rows before it stay
// stored and "Saved". A database that cannot be opened (the opener's box
// answered Cancel) abandons the step; nothing ends the program.
#pragma once

#include "transfer/ImportSteps.h"
#include "transfer/OperatorSignIn.h"
#include "transfer/TransferRecords.h"
#include "transfer/WindowDatabase.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace cc::transfer {

// The texts of this window; the ones all import windows share are importtext's.
namespace subroutetext {
inline constexpr auto kCaption = "SECONDARY SUB-ROUTE - IMPORT by Vantrel International";
inline constexpr auto kFrame = "SECONDARY SUBROUTE - IMPORT";
inline constexpr auto kWorkingArea = "SECONDARY SUB ROUTE WORKING AREA";
inline constexpr auto kAllClosed = "ALL CONNECTIONS AND DATABASES ARE CLOSED";
inline constexpr auto kKeyQuery = "Key ??";
inline constexpr auto kSubQuery = "Sub %1 ??";
inline constexpr auto kMasterDatabase = "Please enter Master Database to continue.";
inline constexpr auto kAcceptQuestion = "You have selected to 'Accept-Now'.\n Secondary Sub-Route will be added.\n\n"
                                        "Do you want to continue?";
inline constexpr auto kSequenceRefused =
    "Unable to make the sequence table of Sub-Route %1 (Outlet %2).\n\n"
    "Import stops here; the rows marked 'Saved' have been stored.";
inline constexpr auto kRowRefused = "Unable to save Sub-Route %1 of Outlet %2.\n\n"
                                    "Import stops here; the rows marked 'Saved' have been stored.";
inline constexpr auto kNotStored = "Unable to store the import. Nothing has been saved.";
} // namespace subroutetext

class SecondarySubRouteImport : public ImportSteps, public std::enable_shared_from_this<SecondarySubRouteImport> {
public:
    enum class Layout { Standard, CommaSeparated };

    // Salesman, outlet and primary sub-route, then secondary sub-routes 2 to 31.
    static constexpr int kSecondaryColumns = 30;

    struct Services {
        std::function<void()> enforceRegionalSettings;
    };

    // One record row of the grid: columns 2 to 34 as read.
    struct Row {
        QString sequence;  // the grid row number, "##,0"
        QString status;
        QString salesman;
        QString outlet;
        QString primarySubRoute;
        QStringList secondary;  // sub-routes 2 to 31
    };

    // The status panels: outlet, primary sub-route, salesman, current
    // secondary sub-route, report.
    struct Panels {
        QString outlet, primarySubRoute, salesman, secondarySubRoute, report;
    };

    static std::shared_ptr<SecondarySubRouteImport> create(std::shared_ptr<OperatorSignIn> signIn,
                                                           Services services);

    // Window events.
    void setLayout(Layout layout);
    void fileNameChanged();
    // The user ID changed: back to the locked state.
    void relock();
    // Signed in: the comma-separated layout.
    void unlocked();
    QCoro::Task<> enterInFileName(QString fileName);
    QCoro::Task<> load(QString fileName);
    QCoro::Task<> verify();
    QCoro::Task<> accept();

    // What the window shows.
    Layout layout() const { return layout_; }
    const QList<Row> &rows() const { return rows_; }
    bool loadVisible() const { return layout_ == Layout::CommaSeparated; }
    const Panels &panels() const { return panels_; }

private:
    SecondarySubRouteImport(std::shared_ptr<OperatorSignIn> signIn, Services services);

    // The check of every row; false when a query could not be run.
    bool checkRows(engine::Database &db);
    QCoro::Task<> acceptRows();
    void stopped();

    Services services_;

    Layout layout_ = Layout::Standard;
    QList<Row> rows_;
    Panels panels_;
};

} // namespace cc::transfer
