// The window `ImportSecondarySubroute` ("SECONDARY SUB-ROUTE - IMPORT by
// Vantrel International"): the header (Picture1 and SSPanel5), the sign-in
// strip, the working-area panel (SSPanel4_1) seen while the working frame
// (Frame1) is hidden, and in the frame the file-name box (Text1_1), the picker
// button (Command2), "&Load" (Command5), the hidden layout list (Combo1), the
// progress bar (ProgressBar2) and the status panels (SSPanel3_0 to
// SSPanel3_9); the buttons "&Verify Incoming File" (Command4), "&Accept Now"
// (Command3) and "&C l o s e" (Command1); the sample frame (Frame2) and the
// 35-column grid (Flex1 in Frame3). What it does is SecondarySubRouteImport's
// and OperatorSignIn's; the window shows their state and forwards its events.
#pragma once

#include "transfer/OperatorSignIn.h"
#include "transfer/SecondarySubRouteImport.h"
#include "transfer/gui/ImportWindowParts.h"

#include <memory>

namespace cc::transfer::gui {

class ImportSecondarySubroute : public ImportWindow {
    Q_OBJECT
public:
    ImportSecondarySubroute(OperatorSignIn::Services signIn, SecondarySubRouteImport::Services services,
                            QWidget *parent = nullptr);
    ~ImportSecondarySubroute() override;

    void load();

    SecondarySubRouteImport &logic() { return *logic_; }

private:
    void build();
    void refresh() override;
    void signedOut() override;
    void signedIn() override;

    std::shared_ptr<SecondarySubRouteImport> logic_;
    QLabel *workingArea_ = nullptr;
};

} // namespace cc::transfer::gui
