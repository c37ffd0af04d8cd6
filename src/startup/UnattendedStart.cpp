/*
 * Takes the start from the log-in panel to the running services with no person present. showPanel
 * hands the panel to runPanel, which answers its boxes and password window from the settings and
 * then, by the LoginOutcome, opens the main window or ends the program. The settings are read
 * once, in the constructor, and serve both the panel and newServerRow(). endProgram marks the end
 * in startValues() before it leaves the event loop, and showMainWindow looks at that mark before
 * it builds anything.
 */
#include "startup/UnattendedStart.h"

#include "net/ServiceDispatch.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/StartSteps.h"
#include "platform/ui/UnattendedBoxes.h"
#include "startup/StartValues.h"
#include "startup/UnattendedMainWindow.h"

#include <QCoreApplication>

#include <cstdio>

namespace cc::startup {

namespace {

void writeToStandardError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void say(const QString &line)
{
    writeToStandardError(QStringLiteral("ccserver: ") + line + QLatin1Char('\n'));
}

} // namespace

UnattendedPasswordPrompt::UnattendedPasswordPrompt(QStringList answers, Sink sink)
    : answers_(std::move(answers)), sink_(sink ? std::move(sink) : Sink(writeToStandardError))
{
}

QCoro::Task<> UnattendedPasswordPrompt::show(QString caption, QString label1)
{
    PasswordFormLogic form;
    const QString title = caption.isEmpty() ? passwordform::kCaption : caption;
    const QString label = label1.isEmpty() ? form.label1() : label1;
    // Each call uses up one answer, so with one password in the list a second asking is cancelled.
    // The same answer is given for both boxes, so they cannot differ.
    if (answers_.isEmpty()) {
        form.cancel();
        sink_(QStringLiteral("---- password window: %1\n  | %2\n  answered: Cancel (no unattended answer left)\n----\n")
                  .arg(title, label));
    } else {
        const QString answer = answers_.takeFirst();
        co_await form.ok(answer, answer);
        sink_(QStringLiteral("---- password window: %1\n  | %2\n  answered: OK with the password of the settings (hidden)\n----\n")
                  .arg(title, label));
    }
    form.unload();
}

UnattendedSetUpBoxes::UnattendedSetUpBoxes(bool makeServer, std::shared_ptr<ui::BoxPresenter> others)
    : makeServer_(makeServer), others_(std::move(others))
{
}

QCoro::Task<ui::Answer> UnattendedSetUpBoxes::showMessage(ui::MessageBoxRequest request)
{
    if (request.text != panel::kMakeServerQuestion) {
        // The shared pointer is copied into the coroutine, so the presenter stays alive even if
        // this object goes during the wait.
        const std::shared_ptr<ui::BoxPresenter> others = others_;
        const ui::Answer answer = co_await others->showMessage(std::move(request));
        co_return answer;
    }
    const ui::Answer answer = makeServer_ ? ui::Answer::Yes : ui::Answer::No;
    QString block = ui::UnattendedBoxes::describe(request, answer);
    block.replace(QStringLiteral("(default button)"), QStringLiteral("(setting [Unattended] Role)"));
    writeToStandardError(block);
    co_return answer;
}

QCoro::Task<std::optional<QString>> UnattendedSetUpBoxes::showInput(ui::InputBoxRequest request)
{
    // This is no coroutine: it hands back the other presenter's task, so this object is not needed
    // once it has returned.
    return others_->showInput(std::move(request));
}

UnattendedStart::UnattendedStart()
    : settings_(UnattendedSettings::read())
{
}

// Defined here because the header only declares UnattendedMainWindow, and unique_ptr needs the
// whole type to delete it.
UnattendedStart::~UnattendedStart() = default;

void UnattendedStart::showPanel(std::unique_ptr<PasswordPanelLogic> panel)
{
    // QCoro tasks start at once and run on when their handle is dropped, so showPanel can return
    // while the log-in is still going.
    runPanel(std::move(panel));
}

QCoro::Task<> UnattendedStart::runPanel(std::unique_ptr<PasswordPanelLogic> panel)
{
    for (const QString &problem : settings_.problems)
        say(problem);
    QStringList answers;
    // An empty password gives no answer at all: the first password window is then cancelled, not
    // confirmed with an empty text.
    if (!settings_.loginPassword.isEmpty())
        answers << settings_.loginPassword;
    UnattendedPasswordPrompt prompt(answers);
    LoginOutcome outcome;
    {
        // Unattended, every box and the password window answer at once: the
        // presenter is in place only while the panel's own boxes are asked.
        ui::ScopedPresenter answering(std::make_shared<UnattendedSetUpBoxes>(settings_.makeServer, ui::presenter()));
        if (!os::startStepBegins(u"LogIn"))
            co_return;
        outcome = co_await panel->loginOrSetup(prompt);
    }
    // The panel is gone before the main window opens or the program ends.
    panel.reset();
    switch (outcome) {
    case LoginOutcome::MainWindow:
        showMainWindow();
        co_return;
    case LoginOutcome::PanelClosed:
        say(QStringLiteral("this computer is not set up as the module's server; the program ends"));
        endProgram(0);
        co_return;
    case LoginOutcome::Unchanged:
        say(QStringLiteral("the log-in panel was not passed with the [Unattended] settings of %1; the program ends")
                .arg(QStringLiteral("ccserver.ini")));
        endProgram(1);
        co_return;
    case LoginOutcome::ProgramEnds:
        co_return;  // the event loop ends the program, which says why
    }
}

void UnattendedStart::showMainWindow()
{
    if (startValues().programEnding || os::programEnding())
        return;
    try {
        main_ = std::make_unique<UnattendedMainWindow>([this](int code) { endProgram(code); });
    } catch (const net::InstallError &error) {
        // A command handler the services cannot take: nothing may serve.
        reportStartFailure(QString::fromLocal8Bit(error.what()));
        endProgram(1);
        return;
    }
    announceMainWindow();
    main_->start();
}

void UnattendedStart::endProgram(int exitCode)
{
    // Set before the exit, so that a showMainWindow still to come returns without building a
    // window.
    startValues().programEnding = true;
    // A work the program's end cut short asks for no code of its own: the
    // end gives 0.
    QCoreApplication::exit(os::programEnding() ? 0 : exitCode);
}

} // namespace cc::startup
