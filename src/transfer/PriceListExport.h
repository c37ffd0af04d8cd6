// The price-list export (`ExportPriceList`) without its widgets: copies the
// regular or the internal price list of the current database into a new
// standard price file, protected with the typed password around the built-in
// middle piece, in Code order, every row stamped with the exporting user,
// DateFilter 0 and the working date and time.
//
// The price list is read whole, in Code order, when the copy begins (one
// read, in one turn): the file holds the list as it stood at that moment,
// whatever clients write to it meanwhile. The export table is written into a
// part of its own next to the destination (ExportPart.h), in runs of rows of
// at most ui::kLongestImportRun, each run one write step committed on its own,
// apart from the live files' group commit, with a turn of the event loop
// between runs (the window shows its progress; the program's end is noticed). The part takes the
// destination's place only when it is complete: a failed export, and one
// given up because its window went (also as the program ends), leave an
// existing file as it was and remove the part.
#pragma once

#include "transfer/OperatorSignIn.h"
#include "transfer/WindowDatabase.h"

#include "db/DatabaseHandles.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace cc::transfer {

namespace exporttext {
inline constexpr auto kCaption = "Price List - Export by Vantrel International";
inline constexpr auto kInternalCaption = "Internal-Price List - Export by Vantrel International";
inline constexpr auto kFrame = "PRICE LIST MASTER - EXPORT";
inline constexpr auto kInternalFrame = "INTERNAL-PRICE LIST MASTER - EXPORT";
inline constexpr auto kNoExtension = "You must enter 'Destination-Extention' to continue.";
inline constexpr auto kNoPassword = "You must enter 'Destination-Password' to continue.";
inline constexpr auto kSure = "Are you sure to Export Price-List ?";
inline constexpr auto kNothingToExport = "No Price List to be exported.";
inline constexpr auto kOverwrite = "Destination file exists. Do you want to over-write ?";
inline constexpr auto kCannotCreate = "Unable to create the file. Please select right directory and filename to continue.";
inline constexpr auto kInUse = "Destination file is being used. Please close the file to continue.";
inline constexpr auto kDone = "Export is successfully done.";
} // namespace exporttext

// The destination: the name up to and including its first ".", then the
// extension ("A.B.C" and "123" give "A.123"; "PRICES" gives "PRICES.123").
QString exportFilePath(const QString &fileName, const QString &extension);
// Characters the export's password box takes when typed into.
inline constexpr int kExportPasswordBox = 8;
// The typed text, the built-in middle piece, the typed text again.
QString exportFilePassword(const QString &typed);

class PriceListExport : public std::enable_shared_from_this<PriceListExport> {
public:
    struct Boxes {
        QString fileName;
        QString extension;
        QString password;
        bool internal = false;
    };

    struct View {
        std::function<void()> selectFileName;
        std::function<void()> focusFileName;
        std::function<void()> selectExtension;
        std::function<void()> selectPassword;
        std::function<void()> emptyUserId;  // relocks the window through the sign-in
        std::function<void(int value, int maximum)> progress;  // the bar shown at the value
        std::function<void()> hideProgress;
    };

    static std::shared_ptr<PriceListExport> create(std::shared_ptr<OperatorSignIn> signIn);
    void setView(View view) { view_ = std::move(view); }
    void close();

    // "&Do Export Now" (or Enter in the file-name box).
    QCoro::Task<> doExportNow(Boxes boxes);

    bool running() const { return running_; }
    // The working date and the clock time of the rows; tests fix them.
    std::function<QDate()> workingDate;
    std::function<QTime()> timeOfDay;

private:
    enum class PartWritten { Whole, Failed, GivenUp };

    explicit PriceListExport(std::shared_ptr<OperatorSignIn> signIn);
    QCoro::Task<> exportToFile(Boxes boxes);
    QCoro::Task<PartWritten> writePart(QString part, QString password, QString table, db::DatabasePtr current,
                                       QString source);
    // One step of writes to the part, committed on its own (engine::writeStepApart):
    // a failed commit of the part fails the export and no other request's
    // writes of that turn. False when it failed, or was given up before it ran.
    QCoro::Task<bool> writePartStep(QString name, std::function<void()> writes);
    // The window has gone or the program ends: the part is given up.
    bool givenUp() const;
    void call(const std::function<void()> &f) const
    {
        if (f)
            f();
    }

    std::shared_ptr<OperatorSignIn> signIn_;
    WindowDatabase database_;
    View view_;
    bool running_ = false;
    bool closed_ = false;
};

} // namespace cc::transfer
