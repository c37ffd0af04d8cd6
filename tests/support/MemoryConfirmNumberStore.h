// The confirmation-number counter held in memory, for tests: it can be told to fail
// its next read or write the way a database would.
#pragma once

#include "trnsvc/ConfirmNumbers.h"

#include <optional>

namespace cc::test {

class MemoryConfirmNumberStore : public cc::trnsvc::ConfirmNumberStore {
public:
    std::optional<double> stored;  // the row's ConfirmNumber; nothing: no row yet
    QDate storedDate;
    bool failNextRead = false;
    bool failNextWrite = false;

    std::optional<double> readLast() override
    {
        if (failNextRead) {
            failNextRead = false;
            throw cc::trnsvc::ConfirmNumberError("ConfirmNumberTRN cannot be opened");
        }
        return stored;
    }

    void writeLast(qint32 number, const QDate &workingDate) override
    {
        if (failNextWrite) {
            failNextWrite = false;
            throw std::runtime_error("disk full");
        }
        stored = number;
        storedDate = workingDate;
    }
};

} // namespace cc::test
