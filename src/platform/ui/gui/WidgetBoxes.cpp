// On-screen message boxes (filled in with the message-box layer).
namespace cc::ui::gui {
void linkWidgetBoxes() {}
}
