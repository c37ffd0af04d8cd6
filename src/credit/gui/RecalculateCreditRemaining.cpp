/*
 * Builds a fixed-size dialog and connects it in both directions with its logic object. The action
 * button calls run() on the logic, which answers through the callbacks made in makeView(): texts,
 * progress steps, and enabling or disabling the window. The constructor does not load anything;
 * load() is a separate call that fetches the logo and starts the logic's own load. While the logic
 * reports running(), closeEvent() and done() refuse to end the dialog.
 */
#include "credit/gui/RecalculateCreditRemaining.h"

#include "platform/settings/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cc::credit::gui {

namespace {

const QString kTitleLine = QStringLiteral("RECALCULATE CREDIT REMAINING");

QLabel *panel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *redLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: red"));
    label->hide();
    return label;
}

QProgressBar *hiddenBar(const char *name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    // Qt draws a range of 0 to 0 as a busy indicator without a percentage; beginWalk gives bar2_ a
    // real range.
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->hide();
    return bar;
}

} // namespace

RecalculateCreditRemaining::RecalculateCreditRemaining(CreditRecalculation::Services services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // The widgets must exist first: the callbacks handed to the logic use them without a null
    // check.
    build();
    logic_ = std::make_shared<CreditRecalculation>(std::move(services), makeView());
}

RecalculateCreditRemaining::~RecalculateCreditRemaining()
{
    // closeEvent() and done() call closed() as well, so it can run more than once for one window;
    // this call covers a window destroyed without being closed.
    logic_->closed();
}

CreditRecalculation::View RecalculateCreditRemaining::makeView()
{
    // The callbacks hold a QPointer, which turns null when the dialog is destroyed, so a call that
    // comes later does nothing.
    const QPointer<RecalculateCreditRemaining> alive(this);
    CreditRecalculation::View view;
    view.progress.section = [alive](const QString &text) {
        if (alive)
            alive->section_->setText(text);
    };
    view.progress.step = [alive](const QString &text) {
        if (alive) {
            alive->stepLine_->setText(text);
            // repaint() draws at once instead of waiting for the event loop, so the text shows
            // even while the loop is held up.
            alive->stepLine_->repaint();
        }
    };
    view.progress.item = [alive](const QString &text) {
        if (alive) {
            alive->itemLine_->setText(text);
            alive->itemLine_->repaint();
        }
    };
    view.progress.beginWalk = [alive](int rows) {
        // An empty walk must not reach setRange(): 0 to 0 would show as a busy bar that never
        // fills.
        if (!alive || rows <= 0)
            return;
        alive->label3_->show();
        alive->bar2_->setRange(0, rows);
        alive->bar2_->setValue(0);
        alive->bar2_->show();
    };
    view.progress.rowDone = [alive] {
        if (!alive)
            return;
        // The value stops at the maximum: after beginWalk(3) a fourth call leaves it at 3.
        if (alive->bar2_->value() < alive->bar2_->maximum())
            alive->bar2_->setValue(alive->bar2_->value() + 1);
        alive->bar2_->show();
    };
    view.setEnabled = [alive](bool enabled) {
        if (!alive)
            return;
        // Override cursors form a stack in Qt, so each disabling needs exactly one enabling after
        // it; otherwise the busy cursor stays or another one is removed.
        alive->setEnabled(enabled);
        if (enabled)
            QApplication::restoreOverrideCursor();
        else
            QApplication::setOverrideCursor(Qt::BusyCursor);
    };
    view.resetProgress = [alive] {
        if (alive)
            alive->resetProgress();
    };
    return view;
}

void RecalculateCreditRemaining::build()
{
    setWindowTitle(QStringLiteral("Recalculate Customer Credit-Remaining"));
    auto *grid = new QGridLayout(this);

    titleFrame_ = new QGroupBox(QString(), this);
    titleFrame_->setObjectName(QStringLiteral("Frame1_1"));
    QFont bold = titleFrame_->font();
    bold.setBold(true);
    titleFrame_->setFont(bold);
    auto *frameLayout = new QVBoxLayout(titleFrame_);
    titleLine_ = panel(kTitleLine, "SSPanel2_2", titleFrame_);
    frameLayout->addWidget(titleLine_);
    grid->addWidget(titleFrame_, 0, 0);

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture1"));
    logo_->setToolTip(QStringLiteral("Vuver-Uveru zuvaviv"));
    grid->addWidget(logo_, 0, 1);

    section_ = panel(QString(), "SSPanel2_0", this);
    section_->setMinimumHeight(60);
    grid->addWidget(section_, 1, 0);

    auto *buttons = new QVBoxLayout;
    auto makeButton = [this](const char *text, const char *name) {
        auto *button = new QPushButton(QLatin1String(text), this);
        button->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one.
        button->setAutoDefault(false);
        return button;
    };
    action_ = makeButton("A c t i o n", "SSCommand1_0");
    close_ = makeButton("C l o s e", "SSCommand1_1");
    buttons->addWidget(action_);
    buttons->addWidget(close_);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);

    label3_ = redLabel(QStringLiteral("Division Verified......."), "Label3", this);
    bar2_ = hiddenBar("ProgressBar2", this);
    label4_ = redLabel(QStringLiteral("Customer Verified......."), "Label4", this);
    bar1_ = hiddenBar("ProgressBar1", this);
    grid->addWidget(label3_, 2, 0, 1, 2);
    grid->addWidget(bar2_, 3, 0, 1, 2);
    grid->addWidget(label4_, 4, 0, 1, 2);
    grid->addWidget(bar1_, 5, 0, 1, 2);

    stepLine_ = panel(QString(), "SSPanel1_1", this);
    itemLine_ = panel(QString(), "SSPanel1_0", this);
    grid->addWidget(stepLine_, 6, 0, 1, 2);
    grid->addWidget(itemLine_, 7, 0, 1, 2);

    connect(action_, &QPushButton::clicked, this, [this] { logic_->run(); });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The larger of each side counts: a hint of 480 by 340 gives 520 by 340.
    setFixedSize(sizeHint().expandedTo(QSize(520, 300)));
}

void RecalculateCreditRemaining::load()
{
    const QPixmap logo(QDir(cc::settings::Settings::programFolder()).filePath(QStringLiteral("LsPic.G7i")));
    if (!logo.isNull())
        logo_->setPixmap(logo);
    logic_->load();
}

void RecalculateCreditRemaining::resetProgress()
{
    bar1_->hide();
    bar2_->hide();
    label3_->hide();
    label4_->hide();
    itemLine_->clear();
    stepLine_->clear();
    titleFrame_->setTitle(QString());
    titleLine_->setText(kTitleLine);
}

void RecalculateCreditRemaining::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window: only "C l o s e" and the close box do.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Esc with reject(); accepting the event also keeps it from going on
        // to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecalculateCreditRemaining::closeEvent(QCloseEvent *event)
{
    if (logic_->running()) {
        event->ignore();
        return;
    }
    logic_->closed();
    QDialog::closeEvent(event);
}

// QDialog's accept() and reject() pass through here too, so a run holds them back as well.
void RecalculateCreditRemaining::done(int result)
{
    if (logic_->running())
        return;
    logic_->closed();
    QDialog::done(result);
}

} // namespace cc::credit::gui
