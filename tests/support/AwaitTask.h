// Runs a coroutine's task to its end from a test and answers its value. What
// the task threw is thrown here (QCoro::waitFor would lose it and wait for
// ever). A task that finished at once, as every task of the unattended and
// scripted boxes does, is never waited for; another one is waited for in an
// event loop of the test's own, for at most `limit`.
#pragma once

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace cc::test {

namespace detail {

template <typename T>
struct TaskEnd {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<> runToEnd(QCoro::Task<T> task, TaskEnd<T> &end)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            end.value.emplace(co_await task);
    } catch (...) {
        end.error = std::current_exception();
    }
    end.done = true;
}

} // namespace detail

template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    detail::TaskEnd<T> end;
    const QCoro::Task<> running = detail::runToEnd(std::move(task), end);
    if (!end.done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (end.done)
                loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!end.done)
        throw std::runtime_error("the task did not end in time");
    if (end.error)
        std::rethrow_exception(end.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*end.value);
}

} // namespace cc::test
