/*
 * Builds the price-list export window, in which a sign-in strip unlocks the export controls. The
 * strip's sign-in object is shared with the PriceListExport object, and each change of the strip's
 * state runs refresh(), which enables or disables the frame, file name and export button. The
 * button and Enter in the file-name box both end in doExportNow(), which collects the entries and
 * hands them over. The export object answers through a set of view callbacks that move the focus,
 * select a faulty entry or drive the progress bar.
 */
#include "transfer/gui/ExportPriceList.h"

#include "db/DatabaseFiles.h"
#include "db/PasswordFamilies.h"
#include "platform/ui/gui/ContentHeight.h"
#include "platform/ui/gui/EscapeKey.h"
#include "platform/ui/gui/PasswordEcho.h"
#include "transfer/gui/SignInStrip.h"
#include "transfer/gui/WindowHeader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace cc::transfer::gui {

using namespace exporttext;

ExportPriceList::ExportPriceList(OperatorSignIn::Services signIn, QWidget *parent) : QDialog(parent)
{
    // Comes first because the export object is created on the strip's sign-in object and build()
    // places the strip in the header.
    strip_ = new SignInStrip(std::move(signIn), this);
    ui::gui::keepOpenOnEscape(this);
    logic_ = PriceListExport::create(strip_->logic());
    build();
    // The callbacks are kept by the export object and may be called after the window has gone. A
    // QPointer turns null when its window is destroyed, so each callback tests it and then does
    // nothing.
    const QPointer<ExportPriceList> alive(this);
    PriceListExport::View view;
    view.selectFileName = [alive] {
        if (alive) {
            alive->fileName_->selectAll();
            alive->fileName_->setFocus();
        }
    };
    view.focusFileName = [alive] {
        if (alive)
            alive->fileName_->setFocus();
    };
    view.selectExtension = [alive] {
        if (alive) {
            alive->extension_->selectAll();
            alive->extension_->setFocus();
        }
    };
    view.selectPassword = [alive] {
        if (alive) {
            alive->password_->selectAll();
            alive->password_->setFocus();
        }
    };
    view.emptyUserId = [alive] {
        if (alive) {
            alive->strip_->emptyUserId();
            alive->strip_->userIdBox()->setFocus();
        }
    };
    view.progress = [alive](int value, int maximum) {
        if (alive) {
            // A range of 0 to 0 would turn QProgressBar into a busy indicator, so a maximum of 0
            // is shown as 0 to 1.
            alive->progress_->setRange(0, std::max(maximum, 1));
            alive->progress_->setValue(value);
            alive->progress_->show();
        }
    };
    view.hideProgress = [alive] {
        if (alive) {
            alive->progress_->hide();
            ui::gui::shrinkToContent(*alive);
        }
    };
    logic_->setView(std::move(view));
    connect(strip_, &SignInStrip::stateChanged, this, &ExportPriceList::refresh);
    refresh();
}

ExportPriceList::~ExportPriceList()
{
    logic_->close();
}

void ExportPriceList::load()
{
    loadHeaderPicture(logo_);
    extension_->setText(db::dataSuffix());
    // The box takes 8 typed characters; the log-in password it offers may be
    // longer and is exported whole while the box is left as filled.
    defaultPassword_ = db::LoginPassword();
    // setText() cuts the text to the box's maximum length and clears its modified mark. That is
    // why the full password is kept in defaultPassword_ and why doExportNow() can tell an
    // untouched box from an edited one.
    password_->setText(defaultPassword_);
}

void ExportPriceList::build()
{
    auto *layout = new QVBoxLayout(this);
    const WindowHeader header = addWindowHeader(this, layout, strip_);
    logo_ = header.logo;
    internal_ = header.internal;

    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QVBoxLayout(frame_);
    auto *destination = new QGroupBox(QStringLiteral("Destination File Properties"), frame_);
    destination->setObjectName(QStringLiteral("Frame2"));
    auto *form = new QFormLayout(destination);
    extension_ = new QLineEdit(destination);
    extension_->setObjectName(QStringLiteral("Text1_2"));
    extension_->setMaxLength(3);
    password_ = new QLineEdit(destination);
    password_->setObjectName(QStringLiteral("Text1_3"));
    password_->setMaxLength(kExportPasswordBox);
    ui::gui::echoStars(*password_);
    form->addRow(QStringLiteral("Destination File Extention :"), extension_);
    form->addRow(QStringLiteral("Enter Destination Password :"), password_);
    frameLayout->addWidget(destination);
    auto *nameForm = new QFormLayout;
    fileName_ = new QLineEdit(frame_);
    fileName_->setObjectName(QStringLiteral("Text1_1"));
    fileName_->setMaxLength(200);
    fileName_->installEventFilter(this);
    nameForm->addRow(QStringLiteral("Enter Destination Filename :"), fileName_);
    frameLayout->addLayout(nameForm);
    progress_ = new QProgressBar(frame_);
    progress_->setObjectName(QStringLiteral("ProgressBar2"));
    progress_->setValue(0);
    progress_->hide();  // shown while rows are copied
    frameLayout->addWidget(progress_);
    layout->addWidget(frame_);

    auto *buttons = new QHBoxLayout;
    export_ = new QPushButton(QStringLiteral("&Do Export Now"), this);
    export_->setObjectName(QStringLiteral("Command3"));
    // In a dialog, push buttons are auto-default and Enter could press one. This is switched off,
    // and Enter in the file-name box is handled by eventFilter().
    export_->setAutoDefault(false);
    close_ = new QPushButton(QStringLiteral("&C l o s e"), this);
    close_->setObjectName(QStringLiteral("Command1"));
    close_->setAutoDefault(false);
    buttons->addWidget(export_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    // toggled is sent only when the box changes, so the first captions are set by hand, once the
    // frame and the check box exist.
    setCaptions();
    connect(internal_, &QCheckBox::toggled, this, &ExportPriceList::setCaptions);
    connect(export_, &QPushButton::clicked, this, &ExportPriceList::doExportNow);
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void ExportPriceList::setCaptions()
{
    const bool internal = internal_->isChecked();
    setWindowTitle(QLatin1String(internal ? exporttext::kInternalCaption : exporttext::kCaption));
    frame_->setTitle(QLatin1String(internal ? exporttext::kInternalFrame : exporttext::kFrame));
}

void ExportPriceList::refresh()
{
    const bool unlocked = strip_->logic()->signedIn();
    // The frame's own enabled state serves as the memory of the last refresh. The focus moves to
    // the file name only on the step from locked to unlocked, so later refreshes do not pull it
    // away from another box.
    const bool wasUnlocked = frame_->isEnabled();
    frame_->setEnabled(unlocked);
    fileName_->setEnabled(unlocked);
    export_->setEnabled(unlocked);
    if (unlocked && !wasUnlocked)
        fileName_->setFocus();
}

void ExportPriceList::doExportNow()
{
    // With a log-in password of 10 characters the box shows 8: left alone, all 10 are exported;
    // after any typing, exactly the box's text is, even if it is empty.
    const QString password = password_->isModified() ? password_->text() : defaultPassword_;
    logic_->doExportNow({fileName_->text(), extension_->text(), password, internal_->isChecked()});
}

bool ExportPriceList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fileName_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, fileName_, &QLineEdit::selectAll);
    if (watched == fileName_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            doExportNow();
            // Returning true ends the key press here, so neither the box nor the dialog acts on
            // Enter a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cc::transfer::gui
