// What the import windows of the transfer folder (price list, secondary
// sub-routes) keep and do alike, without their widgets: the state the window
// shows (grid, buttons, progress, whether the window is enabled), the steps
// they ask of the window's file-name box, the working date and clock time of
// their stamps, the sign-in and the database handle of the window, and the
// first steps of "&Load": the file's name, its existence and its bytes.
#pragma once

#include "platform/engine/WriteStep.h"
#include "platform/ui/GridChanges.h"
#include "transfer/OperatorSignIn.h"
#include "transfer/WindowDatabase.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

namespace cc::transfer {

struct ImportView {
    std::function<void()> changed;
    std::function<void()> selectFileName;  // whole text selected, focus in it
    std::function<void()> focusFileName;
    std::function<void()> emptyFileName;   // the box's change then withdraws "&Accept Now"
};

class ImportSteps {
public:
    using View = ImportView;

    void setView(View view) { view_ = std::move(view); }
    // The window goes: nothing is shown any more, running steps end at their
    // next wait (a question to a peer at once), the database handle is given back.
    void close();

    bool gridVisible() const { return gridVisible_; }
    bool verifyVisible() const { return verifyVisible_; }
    bool acceptVisible() const { return acceptVisible_; }
    bool windowEnabled() const { return windowEnabled_; }
    bool progressVisible() const { return progressVisible_; }
    int progress() const { return progress_; }
    int progressMaximum() const { return progressMaximum_; }
    bool running() const { return running_; }
    // Which grid rows changed since the window painted them.
    const ui::GridChanges &gridChanges() const { return gridChanges_; }

    // The working date and the clock time of the stamps; tests fix them.
    std::function<QDate()> workingDate;
    std::function<QTime()> timeOfDay;

protected:
    explicit ImportSteps(std::shared_ptr<OperatorSignIn> signIn);

    void changed() const { call(view_.changed); }
    // The owner of the window's links to peers (PeerLink::owner): close() ends them.
    const void *linkOwner() const { return this; }
    void call(const std::function<void()> &f) const
    {
        if (f)
            f();
    }

    // The first steps of a load: the regional settings enforced, the name
    // trimmed (empty: the focus to the box), the file found ("Unable to find
    // file ..." otherwise, the name selected); then `newGrid` empties the grid,
    // which stays hidden while the file is read ("Invalid File format. ..." when
    // it cannot be). The bytes of the file, empty for an empty file (the grid
    // then shown); nothing when the load ends here.
    QCoro::Task<std::optional<QByteArray>> readImportFile(QString fileName, std::function<void()> enforceRegionalSettings,
                                                          std::function<void()> newGrid);

    std::shared_ptr<OperatorSignIn> signIn_;
    WindowDatabase database_;
    // Whether the writes of an ended step were stored.
    static QCoro::Task<bool> committed(engine::CommitTicket ticket);

    View view_;
    ui::GridChanges gridChanges_;
    bool gridVisible_ = false;
    bool verifyVisible_ = true;
    bool acceptVisible_ = false;
    bool windowEnabled_ = true;
    bool progressVisible_ = false;
    int progress_ = 0;
    int progressMaximum_ = 0;
    bool running_ = false;
    bool closed_ = false;
};

} // namespace cc::transfer
