// The window `DataImportFacility` ("Import Facility for Customer's Data"): the
// strip with Close, Accept and Verify and the two warnings, the sample of the
// file's layout with the 29 column boxes, the file-name box with Search, the
// 32-column grid, the progress bar and the three caption / value panels.
// Everything it does is CustomerDataImport's; the window shows that state and
// forwards its events. Every click on the grid writes the column widths to
// "Flex1.Col" in the program's folder.
//
// Controls carry the object names of the original ones: Check1_0 .. Check1_28
// (column boxes), Text1_29 (file name), Command4 (Search), Command2 (Verify),
// Command3 (Accept), Command1 (Close), Flex1 (grid), ProgressBar1, SSPanel4_0 ..
// SSPanel4_5 (captions and values), SSPanel2_0 / SSPanel2_1 (warnings),
// SSPanel2_2 (the Esc strip), Picture1 (logo).
//
// Esc in the file-name box asks the running loop to stop, Enter there starts
// Search; Esc never closes the window. Closing it in any way (Close, the title
// bar's close box) makes the three service listeners listen again.
#pragma once

#include "platform/ui/GridChanges.h"
#include "platform/ui/gui/ImportDialog.h"
#include "platform/ui/gui/PacedRepaint.h"
#include "transfer/CustomerDataImport.h"

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QTableWidget;

namespace cc::transfer::gui {

class DataImportFacility : public ui::gui::ImportDialog {
    Q_OBJECT
public:
    explicit DataImportFacility(CustomerDataImport::Services services, QWidget *parent = nullptr);
    ~DataImportFacility() override;

    // The window's load (logo, listeners closed, boxes checked), before it is opened.
    void load();

    CustomerDataImport &logic() { return *logic_; }

private:
    void build();
    QGroupBox *buildSample();
    void refresh() override;
    void showGrid();
    void startSearch();
    void saveColumnWidths();

    std::shared_ptr<CustomerDataImport> logic_;
    std::array<QCheckBox *, kColumnBoxes> boxes_{};
    QGroupBox *gridFrame_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QLabel *inProgressValue_ = nullptr;
    int shownRows_ = -1;
    ui::ShownGrid shownStatuses_;
    ui::gui::PacedRepaint paced_{this};
};

} // namespace cc::transfer::gui
