// What a test message is, by its first letter: "A" acknowledges on the record
// flag, "H" on the history flag, "L" on the list flag, "F" follows the
// request under way while `followsNow`; the rest are requests.
#pragma once

#include "net/Connection.h"
#include "net/MessageKind.h"

namespace cc::net::test {

struct LetterKinds {
    bool followsNow = false;
    int looks = 0; // messages read for their kind

    MessageKinds reader()
    {
        return [this](const QByteArray &message) {
            ++looks;
            MessageKind kind;
            if (message.startsWith('A'))
                kind.acknowledges = WaitFlag::Record;
            else if (message.startsWith('H'))
                kind.acknowledges = WaitFlag::History;
            else if (message.startsWith('L'))
                kind.acknowledges = WaitFlag::List;
            else if (message.startsWith('F'))
                kind.followsRequestUnderWay = [this](const Connection &) { return followsNow; };
            return kind;
        };
    }
};

} // namespace cc::net::test
