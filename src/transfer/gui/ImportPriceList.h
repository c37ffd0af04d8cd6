// The window `ImportPriceList` ("Price List Master - Import by Vantrel
// International"): the sign-in strip, "Internal Price List" (Check1), the
// working frame with the file-name box (Text1_1), the picker button
// (Command2), the layout list (Combo1), "&Load" (Command5), the progress bar
// (ProgressBar2) and the item panels (SSPanel3_0 to SSPanel3_9); the buttons
// "&Verify Incoming File" (Command4), "&Accept Now" (Command3) and
// "&C l o s e" (Command1); the sample frame and the grid (Flex1). What it does
// is PriceListImport's and OperatorSignIn's; the window shows their state and
// forwards its events.
#pragma once

#include "transfer/OperatorSignIn.h"
#include "transfer/PriceListImport.h"
#include "transfer/gui/ImportWindowParts.h"

#include <memory>

class QCheckBox;

namespace cc::transfer::gui {

class ImportPriceList : public ImportWindow {
    Q_OBJECT
public:
    ImportPriceList(OperatorSignIn::Services signIn, PriceListImport::Services services, QWidget *parent = nullptr);
    ~ImportPriceList() override;

    void load();

    PriceListImport &logic() { return *logic_; }

private:
    void build();
    void refresh() override;
    void signedOut() override;
    void signedIn() override;

    std::shared_ptr<PriceListImport> logic_;
    QCheckBox *internal_ = nullptr;
};

} // namespace cc::transfer::gui
