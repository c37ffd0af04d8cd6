// The presenter of every box asked once the program's end has begun. Nothing
// would answer a box on screen then (the windows are going), and a default
// button (Yes, OK, Retry) would let the work that asked go on into the end.
// Each message box is answered as its Esc key answers it (escapeAnswer():
// Cancel, else Abort, else No, else its one button) and an input box with
// nothing, as the boxes that the end closes on screen answer; each is written
// to standard error as an unattended box is, its answer saying that the
// program is ending. Never waits: its tasks are finished when they are
// returned.
#pragma once

#include "platform/ui/BoxPresenter.h"
#include "platform/ui/UnattendedBoxes.h"

namespace cc::ui {

// What the line of the answer gives as its reason.
inline constexpr auto kAnsweredAtTheEnd = "as its Esc key: the program is ending";

class EndingBoxes : public BoxPresenter {
public:
    // The sink receives each block; the default writes it to standard error.
    explicit EndingBoxes(UnattendedBoxes::Sink sink = {});

    QCoro::Task<Answer> showMessage(MessageBoxRequest request) override;
    QCoro::Task<std::optional<QString>> showInput(InputBoxRequest request) override;

private:
    UnattendedBoxes::Sink sink_;
};

} // namespace cc::ui
