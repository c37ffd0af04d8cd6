// The validator of the code boxes (work-station name, location, user ID): a to
// z become A to Z; every other character than A to Z and 0 to 9 is refused,
// typed or pasted alike (the key filter KeyUpperAlphaNum on the whole text).
#pragma once

#include "platform/ui/KeyFilters.h"

#include <QValidator>

namespace cc::ui::gui {

class UpperAlphaNumValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input) {
            const int kept = KeyUpperAlphaNum(c.unicode());
            if (kept == 0 || kept == kKeyBackspace)
                return Invalid;
            c = QChar(kept);
        }
        return Acceptable;
    }
};

} // namespace cc::ui::gui
