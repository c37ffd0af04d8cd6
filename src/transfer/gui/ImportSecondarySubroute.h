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

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace cc::transfer::gui {

class SignInStrip;

class ImportSecondarySubroute : public QDialog {
    Q_OBJECT
public:
    ImportSecondarySubroute(OperatorSignIn::Services signIn, SecondarySubRouteImport::Services services,
                            QWidget *parent = nullptr);
    ~ImportSecondarySubroute() override;

    void load();

    SecondarySubRouteImport &logic() { return *logic_; }
    SignInStrip *signInStrip() const { return strip_; }

    // The picture button: the picker, as caller 2, from the file-name box.
    QCoro::Task<> openFilesBrowser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void showGrid();
    void signInChanged();

    SignInStrip *strip_ = nullptr;
    std::shared_ptr<SecondarySubRouteImport> logic_;
    bool wasSignedIn_ = false;
    std::optional<bool> shownCsv_;
    QLabel *logo_ = nullptr;
    QLabel *workingArea_ = nullptr;
    QGroupBox *frame_ = nullptr;
    QLineEdit *fileName_ = nullptr;
    QPushButton *picker_ = nullptr;
    QComboBox *layouts_ = nullptr;
    QPushButton *load_ = nullptr;
    QProgressBar *progress_ = nullptr;
    std::array<QLabel *, 5> panels_{};
    QPushButton *verify_ = nullptr;
    QPushButton *accept_ = nullptr;
    QPushButton *close_ = nullptr;
    QGroupBox *sample_ = nullptr;
    QGroupBox *gridFrame_ = nullptr;
    QTableWidget *grid_ = nullptr;
};

} // namespace cc::transfer::gui
