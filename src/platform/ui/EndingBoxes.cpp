/*
 * Answers each box at once, after passing the sink a description of the box and its answer.
 */
#include "platform/ui/EndingBoxes.h"

namespace cc::ui {

// An empty sink is replaced here because calling an empty std::function throws, and both methods
// call sink_ unchecked.
EndingBoxes::EndingBoxes(UnattendedBoxes::Sink sink)
    : sink_(sink ? std::move(sink) : UnattendedBoxes::Sink(UnattendedBoxes::writeToStandardError))
{ }

QCoro::Task<Answer> EndingBoxes::showMessage(MessageBoxRequest request)
{
    const Answer answer = escapeAnswer(request.buttons);
    sink_(UnattendedBoxes::describe(request, answer, QLatin1String(kAnsweredAtTheEnd)));
    co_return answer;
}

QCoro::Task<std::optional<QString>> EndingBoxes::showInput(InputBoxRequest request)
{
    sink_(UnattendedBoxes::describeCancelled(request, QLatin1String(kAnsweredAtTheEnd)));
    co_return std::nullopt;
}

} // namespace cc::ui
