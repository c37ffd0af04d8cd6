/*
 * Plays back two separate first-in, first-out queues, one for message boxes and one for input
 * boxes, and logs the request beside the answer given.
 */
#include "platform/ui/ScriptedBoxes.h"

namespace cc::ui {

void ScriptedBoxes::queueAnswer(Answer answer)
{
    answers_.push_back(answer);
}

void ScriptedBoxes::queueInput(std::optional<QString> text)
{
    inputAnswers_.push_back(std::move(text));
}

QCoro::Task<Answer> ScriptedBoxes::showMessage(MessageBoxRequest request)
{
    Answer answer = request.defaultAnswer;
    if (!answers_.empty()) {
        // Taken without a look at request.buttons, so a test can queue an answer the box does not
        // offer.
        answer = answers_.front();
        answers_.pop_front();
    }
    messages_.append({request, answer});
    co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedBoxes::showInput(InputBoxRequest request)
{
    std::optional<QString> answer = request.defaultText;
    if (!inputAnswers_.empty()) {
        // A queued nullopt cancels the box, unlike an empty queue, which yields the default text.
        answer = inputAnswers_.front();
        inputAnswers_.pop_front();
    }
    inputs_.append({request, answer});
    co_return answer;
}

void ScriptedBoxes::clear()
{
    answers_.clear();
    inputAnswers_.clear();
    messages_.clear();
    inputs_.clear();
}

} // namespace cc::ui
