// The hidden gesture of the main window that clears every in-use lock: a click on
// the header panel, a double-click on its label 2, a double-click on its label 4,
// in this order. A step out of order starts the gesture over (from the header
// panel); double-clicks on the other labels of the header change nothing.
#pragma once

namespace cc::startup {

class ClearLocksGesture {
public:
    void panelClicked() { state_ = state_ == 0 ? 1 : 0; }
    // True when this double-click completes the gesture.
    bool labelDoubleClicked(int index)
    {
        if (index == 2) {
            state_ = state_ == 1 ? 2 : 0;
        } else if (index == 4) {
            const bool complete = state_ == 2;
            state_ = 0;
            return complete;
        }
        return false;
    }
    int state() const { return state_; }

private:
    int state_ = 0;
};

} // namespace cc::startup
