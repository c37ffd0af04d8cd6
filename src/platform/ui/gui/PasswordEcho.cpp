#include "platform/ui/gui/PasswordEcho.h"

#include <QLineEdit>

namespace cc::ui::gui {

void echoStars(QLineEdit &box)
{
    box.setEchoMode(QLineEdit::Password);
    // 42 is "*"; the style sheet names the mark by its character code.
    box.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; lineedit-password-mask-delay: 0; }"));
}

} // namespace cc::ui::gui
