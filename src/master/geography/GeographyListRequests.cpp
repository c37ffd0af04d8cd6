/*
 * Turns the text of a geography list command into a request and the request into a row selection.
 * `readGeographyListRequest` matches the command, strips it and picks out the filter marks;
 * `selectionOf` then works from that request alone, choosing a code filter, a set of parent codes
 * or the whole level. The two depend on each other through `requestText`: what the first leaves in
 * it decides how the second selects.
 */
#include "master/geography/GeographyListRequests.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "platform/text/Padding.h"

#include <array>

namespace cc::master::geography {

using cc::schema::GeographyLevel;

namespace {

struct ListCommand {
    QStringView text;
    GeographyLevel level;
    ListSender sender;
    bool takesKey;  // "$key$" is a filter mark too
};

// "@@GetAllSub-RouteTurbo@@" is served by the plain sender, as "@@GetAllSub-Route@@".
const std::array<ListCommand, 12> kListCommands{{
    {clientsvc::kGetAllSubRoute, GeographyLevel::SubRoute, ListSender::Plain, false},
    {clientsvc::kGetAllSubRouteTurbo, GeographyLevel::SubRoute, ListSender::Turbo, false},
    {clientsvc::kGetAllSub_Route, GeographyLevel::SubRoute, ListSender::Plain, false},
    {clientsvc::kGetAllSub_RouteTurbo, GeographyLevel::SubRoute, ListSender::Plain, false},
    {clientsvc::kGetAllArea, GeographyLevel::Area, ListSender::Plain, false},
    {clientsvc::kGetAllAreaTurbo, GeographyLevel::Area, ListSender::Turbo, true},
    {clientsvc::kGetAllDepo, GeographyLevel::Depo, ListSender::Plain, false},
    {clientsvc::kGetAllDepoTurbo, GeographyLevel::Depo, ListSender::Turbo, true},
    {clientsvc::kGetAllStockPoint, GeographyLevel::StockPoint, ListSender::Plain, false},
    {clientsvc::kGetAllStockPointTurbo, GeographyLevel::StockPoint, ListSender::Turbo, true},
    {clientsvc::kGetAllRoute, GeographyLevel::Route, ListSender::Plain, false},
    {clientsvc::kGetAllRouteTurbo, GeographyLevel::Route, ListSender::Turbo, true},
}};

// Only the text is lowered, so `mark` must be given in lower case and be exactly five characters
// long, or it never matches.
bool startsWithMark(QStringView text, QStringView mark)
{
    return text.left(5).toString().toLower() == mark;
}

// Positions count from 1 and each parent code is 15 characters wide, although the records
// elsewhere use 20 for the same codes.
QString parent(QStringView text, int position)
{
    return cc::text::trimBlanks(cc::text::fieldAt(text, position, 15));
}

} // namespace

std::optional<GeographyListRequest> readGeographyListRequest(QStringView text)
{
    // The longest command that begins the text: "@@GetAllAreaTurbo@@" before "@@GetAllArea@@".
    const ListCommand *command = nullptr;
    // Comparing lengths makes the result independent of the order of the table.
    for (const ListCommand &candidate : kListCommands)
        if (text.startsWith(candidate.text) && (!command || candidate.text.size() > command->text.size()))
            command = &candidate;
    if (!command)
        return std::nullopt;

    GeographyListRequest request;
    request.level = command->level;
    request.sender = command->sender;
    // A copy, so the request does not depend on the caller's buffer while the sender is suspended.
    request.requestText = text.mid(command->text.size()).toString();
    // The digit is removed before the marks are tested, so "1$geo$AB" gives `allAtOnce` and the
    // filter "AB". It cannot be mistaken for a parent code, since the area level reads none.
    if (command->text == clientsvc::kGetAllAreaTurbo && request.requestText.startsWith(QLatin1Char('1'))) {
        request.requestText.remove(0, 1);
        request.allAtOnce = true;
    }
    const bool geo = startsWithMark(request.requestText, u"$geo$");
    const bool key = command->takesKey && startsWithMark(request.requestText, u"$key$");
    if (geo || key) {
        // Lists that take "$key$" keep the mark in `requestText`, because `selectionOf` looks
        // there to tell an exact code from a prefix. The others always filter by prefix and have
        // no use for it.
        request.filter = cc::text::trimBlanks(QStringView(request.requestText).mid(5));
        if (!command->takesKey)
            request.requestText.clear();
    }
    return request;
}

ListSelection selectionOf(const GeographyListRequest &request)
{
    using Kind = ListSelection::Kind;
    const GeographyLevel level = request.level;
    if (!request.filter.isEmpty()) {
        // For the depot turbo list, "$key$D1" selects the code D1 alone and "$geo$D1" the codes
        // that begin with D1. Plain lists and sub-routes stay with the prefix.
        const bool exact = request.sender == ListSender::Turbo && level != GeographyLevel::SubRoute
                           && startsWithMark(request.requestText, u"$key$");
        return {exact ? Kind::CodeEqual : Kind::CodePrefix, request.filter, {}};
    }
    const QString &r = request.requestText;
    // A default selection stands for every row of the level. "All" is matched with its case here,
    // unlike the marks.
    if (level == GeographyLevel::Area || r.startsWith(QLatin1String("All")) || cc::text::trimBlanks(r).isEmpty())
        return {};
    const bool byArea = cc::text::fieldAt(r, 13, 3) == QLatin1String("All");
    const bool byAreaAndDepo = cc::text::fieldAt(r, 25, 3) == QLatin1String("All");
    const QStringList all{parent(r, 1), parent(r, 16), parent(r, 31), parent(r, 46)};
    int parents = 1;
    // Without "All" a level uses one parent code for each level above it: a route takes three, at
    // 1-15, 16-30 and 31-45. The area case has already returned above and only completes the
    // switch.
    switch (level) {
    case GeographyLevel::Area:
    case GeographyLevel::Depo: parents = 1; break;
    case GeographyLevel::StockPoint: parents = byArea ? 1 : 2; break;
    case GeographyLevel::Route: parents = byArea ? 1 : byAreaAndDepo ? 2 : 3; break;
    case GeographyLevel::SubRoute: parents = byArea ? 1 : byAreaAndDepo ? 2 : 4; break;
    }
    // Codes go from the area downwards and the position tells the level, so a blank code within
    // the count stays in the list as an empty string.
    return {Kind::ByParents, {}, all.mid(0, parents)};
}

QString levelWord(GeographyLevel level)
{
    switch (level) {
    case GeographyLevel::Area: return QStringLiteral("Area");
    case GeographyLevel::Depo: return QStringLiteral("Depo");
    case GeographyLevel::StockPoint: return QStringLiteral("StockPoint");
    case GeographyLevel::Route: return QStringLiteral("Route");
    case GeographyLevel::SubRoute: return QStringLiteral("SubRoute");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

} // namespace cc::master::geography
