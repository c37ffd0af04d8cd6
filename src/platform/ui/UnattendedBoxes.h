// Unattended presenter: writes each box to standard error as one readable block
// (title, text, buttons, the answer taken) and answers it with its default
// button; an input box is answered with its default text. Never waits: its
// tasks are finished when they are returned.
#pragma once

#include "platform/ui/BoxPresenter.h"

#include <functional>

namespace cc::ui {

class UnattendedBoxes : public BoxPresenter {
public:
    using Sink = std::function<void(const QString &block)>;

    // The sink receives each block; the default writes it to standard error.
    explicit UnattendedBoxes(Sink sink = {});

    QCoro::Task<Answer> showMessage(MessageBoxRequest request) override;
    QCoro::Task<std::optional<QString>> showInput(InputBoxRequest request) override;

    // The block of a message box: its answer and why it was given (its
    // default button here).
    static QString describe(const MessageBoxRequest &request, Answer answer,
                            const QString &why = QStringLiteral("default button"));
    // The block of an input box answered with its default text, or with
    // nothing (cancelled) for the reason given.
    static QString describe(const InputBoxRequest &request);
    static QString describeCancelled(const InputBoxRequest &request, const QString &why);

    // The default sink.
    static void writeToStandardError(const QString &block);

private:
    Sink sink_;
};

} // namespace cc::ui
