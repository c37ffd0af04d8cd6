// Scripted presenter for tests: answers boxes from queues of prepared answers
// and records every box shown. With its queue empty a box gets its default
// button (an input box its default text), as in unattended mode. Its tasks are
// finished when they are returned.
#pragma once

#include "platform/ui/BoxPresenter.h"

#include <QList>

#include <deque>

namespace cc::ui {

class ScriptedBoxes : public BoxPresenter {
public:
    struct ShownMessage {
        MessageBoxRequest request;
        Answer answer;
    };
    struct ShownInput {
        InputBoxRequest request;
        std::optional<QString> answer;
    };

    void queueAnswer(Answer answer);
    // An input box answer; nothing means the box is cancelled.
    void queueInput(std::optional<QString> text);

    QCoro::Task<Answer> showMessage(MessageBoxRequest request) override;
    QCoro::Task<std::optional<QString>> showInput(InputBoxRequest request) override;

    const QList<ShownMessage> &messages() const { return messages_; }
    const QList<ShownInput> &inputs() const { return inputs_; }
    void clear();

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputAnswers_;
    QList<ShownMessage> messages_;
    QList<ShownInput> inputs_;
};

} // namespace cc::ui
