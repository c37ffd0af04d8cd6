#include "startup/UnattendedStart.h"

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

void UnattendedPasswordPrompt::show(const QString &caption, const QString &label1)
{
    PasswordFormLogic form;
    const QString title = caption.isEmpty() ? passwordform::kCaption : caption;
    const QString label = label1.isEmpty() ? form.label1() : label1;
    if (answers_.isEmpty()) {
        form.cancel();
        sink_(QStringLiteral("---- password window: %1\n  | %2\n  answered: Cancel (no unattended answer left)\n----\n")
                  .arg(title, label));
    } else {
        const QString answer = answers_.takeFirst();
        form.ok(answer, answer);
        sink_(QStringLiteral("---- password window: %1\n  | %2\n  answered: OK with the password of the settings (hidden)\n----\n")
                  .arg(title, label));
    }
    form.unload();
}

UnattendedSetUpBoxes::UnattendedSetUpBoxes(bool makeServer, std::shared_ptr<ui::BoxPresenter> others)
    : makeServer_(makeServer), others_(std::move(others))
{
}

ui::Answer UnattendedSetUpBoxes::showMessage(const ui::MessageBoxRequest &request)
{
    if (request.text != panel::kMakeServerQuestion)
        return others_->showMessage(request);
    const ui::Answer answer = makeServer_ ? ui::Answer::Yes : ui::Answer::No;
    QString block = ui::UnattendedBoxes::describe(request, answer);
    block.replace(QStringLiteral("(default button)"), QStringLiteral("(setting [Unattended] Role)"));
    writeToStandardError(block);
    return answer;
}

std::optional<QString> UnattendedSetUpBoxes::showInput(const ui::InputBoxRequest &request)
{
    return others_->showInput(request);
}

UnattendedStart::UnattendedStart()
    : settings_(UnattendedSettings::read())
{
}

UnattendedStart::~UnattendedStart() = default;

void UnattendedStart::showPanel(std::unique_ptr<PasswordPanelLogic> panel)
{
    for (const QString &problem : settings_.problems)
        say(problem);
    QStringList answers;
    if (!settings_.loginPassword.isEmpty())
        answers << settings_.loginPassword;
    UnattendedPasswordPrompt prompt(answers);
    LoginOutcome outcome;
    {
        ui::ScopedPresenter answering(std::make_shared<UnattendedSetUpBoxes>(settings_.makeServer, ui::presenter()));
        outcome = panel->loginOrSetup(prompt);
    }
    panel.reset();
    switch (outcome) {
    case LoginOutcome::MainWindow:
        showMainWindow();
        return;
    case LoginOutcome::PanelClosed:
        say(QStringLiteral("this computer is not set up as the module's server; the program ends"));
        endProgram(0);
        return;
    case LoginOutcome::Unchanged:
        say(QStringLiteral("the log-in panel was not passed with the [Unattended] settings of %1; the program ends")
                .arg(QStringLiteral("ccserver.ini")));
        endProgram(1);
        return;
    }
}

void UnattendedStart::showMainWindow()
{
    if (startValues().ProgramEnding)
        return;
    announceMainWindow();
    main_ = std::make_unique<UnattendedMainWindow>([this](int code) { endProgram(code); });
    main_->start();
}

void UnattendedStart::endProgram(int exitCode)
{
    startValues().ProgramEnding = true;
    QCoreApplication::exit(exitCode);
}

} // namespace cc::startup
