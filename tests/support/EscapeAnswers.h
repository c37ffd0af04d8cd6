// Each button set of a message box with a default that would let its work go
// on, and the answer of its Esc key: what a box closed without a button (by
// the window manager, by the program's end) answers, and a box asked once the
// program's end has begun.
#pragma once

#include "platform/ui/MessageBox.h"

namespace cc::test {

struct EscapeCase {
    cc::ui::Buttons buttons;
    cc::ui::Answer defaultAnswer;
    cc::ui::Answer escape;
};

inline constexpr EscapeCase kEscapeCases[] = {
    {cc::ui::Buttons::OK, cc::ui::Answer::OK, cc::ui::Answer::OK},
    {cc::ui::Buttons::OKCancel, cc::ui::Answer::OK, cc::ui::Answer::Cancel},
    {cc::ui::Buttons::YesNo, cc::ui::Answer::Yes, cc::ui::Answer::No},
    {cc::ui::Buttons::YesNoCancel, cc::ui::Answer::Yes, cc::ui::Answer::Cancel},
    {cc::ui::Buttons::RetryCancel, cc::ui::Answer::Retry, cc::ui::Answer::Cancel},
    {cc::ui::Buttons::AbortRetryIgnore, cc::ui::Answer::Retry, cc::ui::Answer::Abort},
};

} // namespace cc::test
