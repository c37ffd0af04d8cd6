// What the transfer window tests share: a control found by its name, a
// password window that is never answered (the seeded users have none), and
// the bounded wait for work run through the event loop.
#pragma once

#include "support/ListenersUnderTest.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace cc::transfer::test {

using cc::test::waitUntil;

template <class T>
T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QCoro::Task<std::optional<QString>> noPasswordWindow()
{
    co_return std::nullopt;
}

} // namespace cc::transfer::test
