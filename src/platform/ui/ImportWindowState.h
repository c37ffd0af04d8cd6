// What the customer-data and tax-properties imports keep and show alike,
// without their widgets: the session (listeners, view, the one loop at a
// time), the grid's rows with their sequence, status and cells, whether the
// file was loaded and verified, the buttons offered, the Esc strip, the
// progress and the start and end sequence, and the interrupt request an Esc
// in the file-name box sets. A new file name (once no loop runs) empties the
// grid and withdraws Verify and Accept.
#pragma once

#include "platform/ui/GridChanges.h"
#include "platform/ui/ImportSession.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cc::ui {

class ImportWindowState {
public:
    using View = ImportSession::View;

    struct Row {
        QString sequence;  // column 0, "##,0"
        QString status;    // column 1
        QStringList cells; // the file's values from column 2 on, as read
    };

    void setView(View view) { session_.setView(std::move(view)); }

    // The window's load: the listeners are closed, the progress emptied.
    void load();
    // The window goes (Close button, close box or destruction): the listeners
    // listen again, the database handle is let go and a running loop ends at
    // its next row. Only the first call acts.
    void close();

    void fileNameChanged();
    void escPressed() { interruptRequest_ = kInterruptRequest; }

    // What the window shows.
    const QList<Row> &rows() const { return rows_; }
    // Which rows changed since the window painted them.
    const GridChanges &gridChanges() const { return gridChanges_; }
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

protected:
    explicit ImportWindowState(ImportSession::Listeners listeners) : session_(std::move(listeners)) {}
    virtual ~ImportWindowState() = default;

    // What the import adds to the load (nothing by default).
    virtual void loaded() {}
    // Lets go of the window's database handle, once the window went.
    virtual void releaseDatabase() = 0;
    // Empties the grid: no rows, hidden, no current row.
    virtual void clearGrid();

    // The search's first steps: the regional settings enforced, the name
    // trimmed; an empty name ends the loop, the focus to the file-name box.
    QString searchedName(const QString &fileName);
    // Ends the loop and takes a file name typed meanwhile.
    void endLoop();
    void changed() { session_.changed(); }
    void focusFileName() { session_.focusFileName(); }
    // A loop over `count` rows begins: the progress runs to it, the sequences
    // show 1 and the count, the Esc strip is shown.
    void showLoopBounds(int count);

    static constexpr int kInterruptRequest = 5;

    ImportSession session_;
    QList<Row> rows_;
    GridChanges gridChanges_;
    int interruptRequest_ = 0;

    bool fileLoaded_ = false;
    bool fileVerified_ = false;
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

} // namespace cc::ui
