/*
 * Turns a request for a box into one awaited call on a presenter, after filling in what the caller
 * left open: the title and, for a message box, the default button. The installed presenter sits in
 * one static slot that setPresenter(), presenter() and ScopedPresenter share. The choice of
 * presenter is made when a box is asked for, so a later change of presenter does not touch a box
 * already waiting. The button lists decide defaults and Esc answers, and with the name functions
 * they supply the words of the unattended text block.
 */
#include "platform/ui/MessageBox.h"

#include "platform/os/PostedTurn.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/EndingBoxes.h"
#include "platform/ui/UnattendedBoxes.h"

#include <QStringList>

namespace cc::ui {

namespace {

// Handed out by reference because callers assign to it. The slot is null until something is
// installed, and again after setPresenter() is given null.
std::shared_ptr<BoxPresenter> &installedPresenter()
{
    static std::shared_ptr<BoxPresenter> p;
    return p;
}

// The presenter that answers a box asked for now. Once the program's end has
// begun no box is shown: the windows are going, and nothing would answer it;
// it is written to standard error and answered as its Esc key, as the boxes
// the end closes on screen are, whoever would answer it otherwise.
std::shared_ptr<BoxPresenter> answering()
{
    if (os::programEnding()) {
        // Made at the first box of the end and reused for later ones; the installed presenter
        // stays in its slot, unasked.
        static const auto atTheEnd = std::make_shared<EndingBoxes>();
        return atTheEnd;
    }
    return presenter();
}

} // namespace

QString programTitle()
{
    return QString::fromUtf8("ZUK\u00AE Zoruv-Ovuzu KOV Module (Pro)");
}

// The order matters beyond display: the first entry is the default button when the caller names no
// valid one.
QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    }
    // Reached only by a value outside the enum. It keeps the list from being empty, which the
    // calls of first() on it rely on.
    return {Answer::OK};
}

Answer escapeAnswer(Buttons buttons)
{
    const QList<Answer> answers = answersOf(buttons);
    // The order ranks the refusals: YesNoCancel holds both No and Cancel and answers Cancel,
    // AbortRetryIgnore answers Abort, YesNo answers No. OK alone matches none and falls through to
    // its single button.
    for (const Answer refusal : {Answer::Cancel, Answer::Abort, Answer::No}) {
        if (answers.contains(refusal))
            return refusal;
    }
    return answers.first();
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::OK: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    case Answer::Retry: return QStringLiteral("Retry");
    case Answer::Abort: return QStringLiteral("Abort");
    case Answer::Ignore: return QStringLiteral("Ignore");
    }
    return QString();
}

QString buttonsName(Buttons buttons)
{
    QStringList names;
    for (Answer a : answersOf(buttons))
        names << answerName(a);
    return names.join(QLatin1Char('/'));
}

QString iconName(Icon icon)
{
    switch (icon) {
    case Icon::None: return QStringLiteral("none");
    case Icon::Critical: return QStringLiteral("critical");
    case Icon::Question: return QStringLiteral("question");
    case Icon::Exclamation: return QStringLiteral("exclamation");
    case Icon::Information: return QStringLiteral("information");
    }
    return QString();
}

// Gives back the presenter it replaces so that the caller can restore it; that is null if none was
// installed or created yet.
std::shared_ptr<BoxPresenter> setPresenter(std::shared_ptr<BoxPresenter> p)
{
    std::shared_ptr<BoxPresenter> previous = installedPresenter();
    installedPresenter() = std::move(p);
    return previous;
}

std::shared_ptr<BoxPresenter> presenter()
{
    // The fallback is stored, not just returned, so later calls get the same object and
    // setPresenter() hands it back as the previous one.
    if (!installedPresenter())
        installedPresenter() = std::make_shared<UnattendedBoxes>();
    return installedPresenter();
}

// Scopes must end in the reverse order of their creation, since each puts back the presenter it
// found.
ScopedPresenter::ScopedPresenter(std::shared_ptr<BoxPresenter> p)
    : previous_(setPresenter(std::move(p)))
{
}

ScopedPresenter::~ScopedPresenter()
{
    // A null previous_ is fine here: the next presenter() call then creates the unattended one.
    setPresenter(std::move(previous_));
}

QCoro::Task<Answer> messageBox(QString text, Icon icon, Buttons buttons, std::optional<Answer> defaultAnswer,
                               QString title)
{
    MessageBoxRequest request;
    request.text = text;
    request.title = title.isEmpty() ? programTitle() : title;
    request.icon = icon;
    request.buttons = buttons;
    const QList<Answer> offered = answersOf(buttons);
    // Checked here so that a presenter can return defaultAnswer as it stands: YesNo asked with
    // Cancel as its default goes out with Yes.
    request.defaultAnswer = (defaultAnswer && offered.contains(*defaultAnswer)) ? *defaultAnswer : offered.first();
    // Hold the presenter while it answers: a box may install another one.
    const std::shared_ptr<BoxPresenter> p = answering();
    const Answer answer = co_await p->showMessage(std::move(request));
    co_return answer;
}

QCoro::Task<std::optional<QString>> inputBox(QString prompt, QString title, QString defaultText)
{
    // Filled by position, so the order of the InputBoxRequest fields counts: prompt, title and
    // default text are all QString, and swapping two would still compile.
    InputBoxRequest request{prompt, title.isEmpty() ? programTitle() : title, defaultText};
    const std::shared_ptr<BoxPresenter> p = answering();
    std::optional<QString> answer = co_await p->showInput(std::move(request));
    co_return answer;
}

QCoro::Task<std::optional<QString>> passwordInputBox(QString prompt, QString title, QString defaultText)
{
    // The last value sets the password flag, which makes the unattended block hide the default
    // text.
    InputBoxRequest request{prompt, title.isEmpty() ? programTitle() : title, defaultText, true};
    const std::shared_ptr<BoxPresenter> p = answering();
    std::optional<QString> answer = co_await p->showInput(std::move(request));
    co_return answer;
}

} // namespace cc::ui
