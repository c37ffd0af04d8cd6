// The window `RecalculateCreditRemaining` ("Recalculate Customer
// Credit-Remaining"): the title panel, the section panel, "A c t i o n" and
// "C l o s e", the hidden red labels and progress bars and the two status
// lines. Everything it does is CreditRecalculation's; the window shows the
// progress and forwards its buttons.
//
// Controls carry the object names of the original ones: Picture1 (logo),
// Frame1_1 (title frame), SSPanel2_2 (title line), SSPanel2_0 (section panel),
// SSCommand1_0 (Action), SSCommand1_1 (Close), Label3 / ProgressBar2 (step
// progress), Label4 / ProgressBar1, SSPanel1_1 (step line), SSPanel1_0 (item
// line). Closing it in any way makes the three service listeners listen again;
// while a run goes on it is disabled and cannot be closed.
#pragma once

#include "credit/CreditRecalculation.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace cc::credit::gui {

class RecalculateCreditRemaining : public QDialog {
    Q_OBJECT
public:
    explicit RecalculateCreditRemaining(CreditRecalculation::Services services, QWidget *parent = nullptr);
    ~RecalculateCreditRemaining() override;

    // The window's load (logo, listeners closed), before it is opened.
    void load();

    CreditRecalculation &logic() { return *logic_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public Q_SLOTS:
    void done(int result) override;

private:
    void build();
    void resetProgress();
    CreditRecalculation::View makeView();

    std::shared_ptr<CreditRecalculation> logic_;
    QLabel *logo_ = nullptr;
    QGroupBox *titleFrame_ = nullptr;
    QLabel *titleLine_ = nullptr;
    QLabel *section_ = nullptr;
    QPushButton *action_ = nullptr;
    QPushButton *close_ = nullptr;
    QLabel *label3_ = nullptr;
    QProgressBar *bar2_ = nullptr;
    QLabel *label4_ = nullptr;
    QProgressBar *bar1_ = nullptr;
    QLabel *stepLine_ = nullptr;
    QLabel *itemLine_ = nullptr;
};

} // namespace cc::credit::gui
