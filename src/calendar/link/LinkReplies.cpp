/*
 * Turns the text of one reply into typed answers for the link. The first dispatch picks out the
 * look-up answers and the wait request; the rest goes to a splitter that walks a shrinking view of
 * the text, cutting markers and fixed-length records off its front. The last answer in the
 * resulting list then decides whether the reply must be acknowledged.
 */
#include "calendar/link/LinkReplies.h"

#include "calendar/CalendarWireTexts.h"
#include "calendar/service/MapMessages.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Padding.h"

namespace cc::calendar {

namespace {

inline constexpr qsizetype kLinkRecordLength = text::layoutLength(kLinkRecord);

template <typename Item>
Item linkRecord(QStringView text)
{
    // The view may run on into further records, so only one record's length is handed over.
    const text::FixedRecord record(kLinkRecord, text.left(kLinkRecordLength));
    return Item{record.trimmed("Address"), record.trimmed("Password")};
}

} // namespace

std::vector<CalendarAnswer> readCalendarAnswers(QStringView text)
{
    std::vector<CalendarAnswer> answers;
    QStringView rest = text;
    for (;;) {
        if (rest.startsWith(wire::kEndConnectionMap)) {
            // The block takes all the remaining text and so ends the list; one that cannot be read
            // adds nothing, and the list may come back empty.
            if (std::optional<CalendarBlock> block = readCalendarBlock(rest))
                answers.emplace_back(*block);
            return answers;
        }
        if (rest.startsWith(wire::kServerMaster)) {
            rest = rest.mid(wire::kServerMaster.size());
            if (rest.startsWith(wire::kEndConnectionMap))
                continue;
            if (rest.startsWith(wire::kConnectionMap)) {
                rest = rest.mid(wire::kConnectionMap.size());
                answers.emplace_back(linkRecord<ModuleMapItem>(rest));
                rest = rest.mid(std::min(rest.size(), kLinkRecordLength));
                // Blank text behind the record ends the reply; without this test the next pass
                // would add a refusal or an empty reply after the item.
                if (text::trimBlanks(rest).isEmpty())
                    return answers;
                continue;
            }
            if (rest.startsWith(wire::kComputerRegistration)) {
                rest = rest.mid(wire::kComputerRegistration.size());
                // Records follow one another; a new marker begins a new item.
                for (;;) {
                    // Read before any test, so a marker with nothing behind it still yields one
                    // item.
                    answers.emplace_back(linkRecord<RegistrationItem>(rest));
                    rest = rest.mid(std::min(rest.size(), kLinkRecordLength));
                    if (rest.startsWith(wire::kServerMaster) || text::trimBlanks(rest).isEmpty())
                        break;
                }
                if (text::trimBlanks(rest).isEmpty())
                    return answers;
                continue;
            }
            // Anything else goes on as the text behind "(SERVERMASTER)".
        }
        if (rest.startsWith(wire::kAccepted)) {
            if (std::optional<AcceptedPosition> accepted = readAcceptedText(rest))
                answers.emplace_back(*accepted);
            else
                answers.emplace_back(LinkRefusal{rest.toString()});
            return answers;
        }
        if (rest.isEmpty())
            answers.emplace_back(EmptyReply{});
        else
            answers.emplace_back(LinkRefusal{rest.toString()});
        return answers;
    }
}

bool needsAcknowledgement(const std::vector<CalendarAnswer> &answers)
{
    if (answers.empty())
        return false;
    // Only the last part counts: a map item followed by the calendar block in one reply needs no
    // acknowledgement.
    const CalendarAnswer &last = answers.back();
    return std::holds_alternative<ModuleMapItem>(last) || std::holds_alternative<RegistrationItem>(last) ||
           std::holds_alternative<EmptyReply>(last);
}

LinkReply readLinkReply(QStringView text)
{
    if (text.startsWith(wire::kNoFindItem))
        return LookupNotFound{};
    if (text.startsWith(wire::kFoundItem))
        return LookupFound{text::trimBlanks(text.mid(wire::kFoundItem.size()))};
    // Compared whole, not by prefix: longer text that merely begins this way goes on to the
    // splitter and ends as a refusal.
    if (text == wire::kWaitPlease)
        return WaitPlease{};
    return readCalendarAnswers(text);
}

} // namespace cc::calendar
