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

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace cc::transfer::gui {

class SignInStrip;

class ImportPriceList : public QDialog {
    Q_OBJECT
public:
    ImportPriceList(OperatorSignIn::Services signIn, PriceListImport::Services services, QWidget *parent = nullptr);
    ~ImportPriceList() override;

    void load();

    PriceListImport &logic() { return *logic_; }
    SignInStrip *signInStrip() const { return strip_; }

    // The picture button: the picker, as caller 1, from the file-name box.
    QCoro::Task<> openFilesBrowser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void showGrid();
    void signInChanged();

    SignInStrip *strip_ = nullptr;
    std::shared_ptr<PriceListImport> logic_;
    bool wasSignedIn_ = false;
    std::optional<bool> shownCsv_;
    QCheckBox *internal_ = nullptr;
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
    QLabel *logo_ = nullptr;
};

} // namespace cc::transfer::gui
