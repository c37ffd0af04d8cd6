// The twelve geography list requests ("@@GetAllArea@@" ... "@@GetAllRouteTurbo@@")
// as the client-module dispatcher reads them, and the rows each one selects.
// The parameters belong to the request from its start to its end.
//
// Behind the command: for "@@GetAllAreaTurbo@@" a leading "1" asks for every
// sub-route at once first; "$geo$" (every list) or "$key$" (the area, depot,
// stock-point and route turbo lists), in any letter case, followed by a code
// filter; otherwise parent codes at 1-15, 16-30, 31-45, 46-60, with "All" at
// 1-3 (the whole level), 13-15 (by area only) or 25-27 (by area and depot only).
#pragma once

#include "master/geography/GeographyTable.h"

#include <QString>
#include <QStringView>

namespace cc::master::geography {

inline constexpr QStringView kSendingArea = u"@@SendingArea@@";
inline constexpr QStringView kSendingAreaFinished = u"@@SendingAreaFinished@@";
inline constexpr QStringView kSendingAreaTurboFinished = u"@@SendingAreaTurboFinished@@";
inline constexpr QStringView kSendingGeoGraphyInProgress = u"@@SendingGeoGraphyInProgress@@";
inline constexpr QStringView kSendingGeoGraphyAtOnceInProgress = u"@@SendingGeoGraphyAtOnceInProgress@@";
inline constexpr QStringView kSendingAllGeoGraphicListAtOnce = u"@@SendingAllGeoGraphicListAtOnce@@";

enum class ListSender { Plain, Turbo };

struct GeographyListRequest {
    schema::GeographyLevel level = schema::GeographyLevel::Area;
    ListSender sender = ListSender::Plain;
    QString filter;       // the code or code prefix; empty without a filter mark
    QString requestText;  // what the sender reads: parent codes, or the "$key$" mark
    bool allAtOnce = false;
};

// The request of a list command text; nothing when the text is none of the twelve.
std::optional<GeographyListRequest> readGeographyListRequest(QStringView commandText);

// The rows the request selects.
ListSelection selectionOf(const GeographyListRequest &request);

// The level word of the outlet-position tables and of the level ("Area" ... "SubRoute").
QString levelWord(schema::GeographyLevel level);

} // namespace cc::master::geography
