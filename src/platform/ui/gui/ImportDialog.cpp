/*
 * Creates the shared controls of an import window and ties them to one ImportWindowState. The make
 * functions fill the widget pointers and have to run before connectImport and the show functions,
 * which use those pointers unchecked. Clicks and edits go out to the callbacks or to state_, and
 * the view handed to state_ brings changes back through the derived window's refresh(). Both ways
 * of closing tell state_ before the dialog itself goes on.
 */
#include "platform/ui/gui/ImportDialog.h"

#include "platform/ui/gui/ContentHeight.h"
#include "platform/ui/gui/EscapeKey.h"
#include "platform/ui/gui/ImportFileNameBox.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

namespace cc::ui::gui {

ImportDialog::ImportDialog(std::shared_ptr<ImportWindowState> state, QWidget *parent)
    : QDialog(parent), state_(std::move(state))
{
    keepOpenOnEscape(this);
}

QPushButton *ImportDialog::button(const char *text, const char *name)
{
    auto *made = new QPushButton(QLatin1String(text), this);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
}

QLabel *ImportDialog::panel(const QString &text, const QString &name)
{
    auto *p = new QLabel(text, this);
    p->setObjectName(name);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return p;
}

void ImportDialog::makeStripButtons()
{
    close_ = button("&C l o s e", "Command1");
    accept_ = button("&Accept Result", "Command3");
    verify_ = button("&Verify Incoming File", "Command2");
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture1"));
}

void ImportDialog::makeFileNameBox(const char *name)
{
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QLatin1String(name));
    search_ = button("&Search", "Command4");
}

void ImportDialog::makeProgress(const QString &startName, const QString &endName, const QString &escStripName)
{
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    startValue_ = panel(QString(), startName);
    endValue_ = panel(QString(), endName);
    escStrip_ = panel(QStringLiteral("Press 'ESC' key to interrupt this process"), escStripName);
    escStrip_->hide();  // shown only while a verification or acceptance runs
}

void ImportDialog::connectImport(std::function<void()> search, std::function<void()> verify,
                                 std::function<void()> accept, std::function<void()> enter,
                                 std::function<void()> onKey)
{
    connect(search_, &QPushButton::clicked, this, std::move(search));
    connect(verify_, &QPushButton::clicked, this, std::move(verify));
    connect(accept_, &QPushButton::clicked, this, std::move(accept));
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // textChanged also fires when code sets the text, so a name filled in by a search counts as a
    // change just as typing does.
    connect(fileName_, &QLineEdit::textChanged, this, [this] { state_->fileNameChanged(); });
    // The filter is a child of the file-name box and is deleted with it, so no pointer to it is
    // kept here.
    auto *keys = new ImportFileNameBox(
        fileName_, [this] { state_->escPressed(); }, std::move(enter), std::move(onKey));
    state_->setView(keys->view(this, [this] { refresh(); }));
}

void ImportDialog::showLogo(const QString &folder)
{
    const QPixmap logo(QDir(folder).filePath(QStringLiteral("LsPic.G7i")));
    if (!logo.isNull())
        logo_->setPixmap(logo);
}

void ImportDialog::showButtonsAndProgress()
{
    const ImportWindowState &state = *state_;
    verify_->setEnabled(state.verifyEnabled());
    accept_->setEnabled(state.acceptEnabled());
    startValue_->setText(state.startSequence());
    endValue_->setText(state.endSequence());
    // The range goes first because QProgressBar ignores a value outside its range: with 0 to 100
    // still set, a progress of 250 out of 400 would be dropped.
    progress_->setRange(0, state.progressMaximum());
    progress_->setValue(state.progress());
    escStrip_->setVisible(state.escStripVisible());
}

void ImportDialog::showGridFrame(QWidget *frame, bool visible)
{
    // isHidden() tells the frame's own flag, not whether the dialog is on screen, so this also
    // works before the first show. The two differ exactly when the frame is already as asked, and
    // then the window's height is left alone.
    if (frame->isHidden() != visible)
        return;
    frame->setVisible(visible);
    if (!visible)
        shrinkToContent(*this);
}

void ImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fileName_->setFocus();
}

void ImportDialog::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent rejects a visible dialog, which comes to done() and ends the session a
    // second time, so state_->close() has to bear being called twice.
    state_->close();
    QDialog::closeEvent(event);
}

void ImportDialog::done(int result)
{
    state_->close();
    QDialog::done(result);
}

} // namespace cc::ui::gui
