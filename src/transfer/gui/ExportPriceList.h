// The window `ExportPriceList` ("Price List - Export by Vantrel International"):
// the sign-in strip, the box "Internal Price List" (Check1), the working frame
// (Frame1) with the destination's extension (Text1_2), password (Text1_3) and
// file name (Text1_1), the progress bar (ProgressBar2), "&Do Export Now"
// (Command3) and "&C l o s e" (Command1). What it does is PriceListExport's
// and OperatorSignIn's; the window shows their state and forwards its events.
#pragma once

#include "transfer/OperatorSignIn.h"
#include "transfer/PriceListExport.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace cc::transfer::gui {

class SignInStrip;

class ExportPriceList : public QDialog {
    Q_OBJECT
public:
    ExportPriceList(OperatorSignIn::Services signIn, QWidget *parent = nullptr);
    ~ExportPriceList() override;

    // The window's load: the header picture and the boxes' defaults.
    void load();

    PriceListExport &logic() { return *logic_; }
    SignInStrip *signInStrip() const { return strip_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void doExportNow();
    void setCaptions();

    SignInStrip *strip_ = nullptr;
    std::shared_ptr<PriceListExport> logic_;
    QCheckBox *internal_ = nullptr;
    QGroupBox *frame_ = nullptr;
    QLineEdit *extension_ = nullptr;
    QLineEdit *password_ = nullptr;
    QString defaultPassword_;  // the log-in password the box was filled with
    QLineEdit *fileName_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *export_ = nullptr;
    QPushButton *close_ = nullptr;
    QLabel *logo_ = nullptr;
};

} // namespace cc::transfer::gui
