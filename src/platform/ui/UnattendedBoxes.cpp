/*
 * Formats a box as a text block, passes it to the sink and answers with the request's default,
 * without suspending. The static describe functions only build text; the sink alone does the
 * output.
 */
#include "platform/ui/UnattendedBoxes.h"

#include <QStringList>

#include <cstdio>

namespace cc::ui {

namespace {

// The box text indented under its heading, one line per line of the box
// (carriage return and line feed pairs count as one line break).
QString indented(const QString &text)
{
    QString normal = text;
    // The pairs must go first: replacing '\r' first would turn "a\r\nb" into three lines with an
    // empty one between. Empty text still gives one marked line.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normal.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line.prepend(QLatin1String("  | "));
    return lines.join(QLatin1Char('\n'));
}

// The heading of an input or password box and its prompt.
QString inputHeading(const InputBoxRequest &request)
{
    // One arg() call fills all the places in a single pass, so a "%1" inside a title or prompt
    // stays as typed; chained calls would replace it.
    return QStringLiteral("---- %1 box: %2\n%3\n")
        .arg(request.password ? QStringLiteral("password") : QStringLiteral("input"), request.title,
             indented(request.prompt));
}

} // namespace

void UnattendedBoxes::writeToStandardError(const QString &block)
{
    const QByteArray bytes = block.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// An empty sink is swapped for standard error here, so sink_ can be called without a check.
UnattendedBoxes::UnattendedBoxes(Sink sink)
    : sink_(sink ? std::move(sink) : Sink(writeToStandardError))
{
}

QString UnattendedBoxes::describe(const MessageBoxRequest &request, Answer answer, const QString &why)
{
    return QStringLiteral("---- message box: %1\n  icon: %2, buttons: %3\n%4\n  answered: %5 (%6)\n----\n")
        .arg(request.title, iconName(request.icon), buttonsName(request.buttons), indented(request.text),
             answerName(answer), why);
}

QString UnattendedBoxes::describe(const InputBoxRequest &request)
{
    // Only the block hides a password's default text; showInput() still answers with the real one.
    const QString answer = request.password ? QStringLiteral("(hidden)") : u'"' + request.defaultText + u'"';
    // arg() applies to the literal alone, before the heading is joined on, so percent signs in the
    // prompt are left untouched.
    return inputHeading(request) + QStringLiteral("  answered: %1 (default text)\n----\n").arg(answer);
}

QString UnattendedBoxes::describeCancelled(const InputBoxRequest &request, const QString &why)
{
    return inputHeading(request) + QStringLiteral("  answered: nothing (%1)\n----\n").arg(why);
}

QCoro::Task<Answer> UnattendedBoxes::showMessage(MessageBoxRequest request)
{
    sink_(describe(request, request.defaultAnswer));
    co_return request.defaultAnswer;
}

QCoro::Task<std::optional<QString>> UnattendedBoxes::showInput(InputBoxRequest request)
{
    sink_(describe(request));
    co_return std::optional<QString>(request.defaultText);
}

} // namespace cc::ui
