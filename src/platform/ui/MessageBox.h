// Message and input boxes. Every box the system shows goes through messageBox()
// or inputBox(); who answers is decided by the installed presenter: the windows
// on screen, the unattended presenter (writes the box to standard error and takes
// the default button, never waits) or a scripted presenter in tests. Once the
// program's end has begun no presenter is asked: every box is written to
// standard error and answered as its Esc key (EndingBoxes.h).
//
// A box is awaited: the caller's coroutine is suspended until the box has its
// answer, and the event loop goes on serving every connection meanwhile, e.g.
//     const ui::Answer answer = co_await ui::messageBox(text, ui::Icon::Question, ui::Buttons::YesNo);
// A presenter that answers at once (unattended, scripted) completes the task
// before the caller awaits it, so nothing is suspended then.
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace cc::ui {

enum class Icon { None, Critical, Question, Exclamation, Information };

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// The title of every box that names none of its own.
QString programTitle();

struct MessageBoxRequest {
    QString text;
    QString title;           // never empty once the request reaches a presenter
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    Answer defaultAnswer = Answer::OK;  // always one of the buttons
};

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
    // A password box: what is typed is shown masked and never written to a log or
    // to standard error (nor is its default text).
    bool password = false;
};

// Shows a message box; the task answers the button chosen. An empty title means
// the program's title; no default (or one that is not among the buttons) means
// the first button.
[[nodiscard]] QCoro::Task<Answer> messageBox(QString text, Icon icon = Icon::None, Buttons buttons = Buttons::OK,
                                             std::optional<Answer> defaultAnswer = std::nullopt,
                                             QString title = QString());

// Shows an input box; the task answers the text entered, or nothing when the box
// was cancelled.
[[nodiscard]] QCoro::Task<std::optional<QString>> inputBox(QString prompt, QString title = QString(),
                                                           QString defaultText = QString());

// Shows an input box for a password: masked on screen, never logged.
[[nodiscard]] QCoro::Task<std::optional<QString>> passwordInputBox(QString prompt, QString title = QString(),
                                                                   QString defaultText = QString());

// The answers of a button set, in the order the buttons appear.
QList<Answer> answersOf(Buttons buttons);

// What a box answers when it is closed without a button (by the window
// manager, by the program's end) or asked once the end has begun: the answer
// of its Esc key, Cancel, else Abort, else No, else its one button. A
// question whose default would let its work go on (Yes, OK, Retry) is
// refused so.
Answer escapeAnswer(Buttons buttons);

// Readable names, for logs and the unattended block.
QString answerName(Answer answer);
QString buttonsName(Buttons buttons);
QString iconName(Icon icon);

} // namespace cc::ui
