// The principal (supplier) code of an item, as the price-list upgrade asks for
// it: a look-up that answers found (with the code), not found, or that the
// module that knows the codes cannot be reached. The look-up itself is the
// calendar's peer client of the inventory module (calendar/PrincipalCodeLookUp.h);
// the upgrades take it as a function, so tests give a stand-in.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace cc::schema {

struct PrincipalCodeAnswer {
    enum class Kind { Found, NotFound, Unreachable };
    Kind kind = Kind::NotFound;
    QString principalCode;  // Found: the code, trimmed
};

// The text value stored for an item whose principal code is not known.
inline constexpr const char *kUnknownPrincipalCode = "N/A";

// A look-up as the upgrades use it (FindProductPrincipalCode bound to a link,
// or a stand-in in tests).
using PrincipalCodeLookUp = std::function<QCoro::Task<PrincipalCodeAnswer>(QString itemCode)>;

} // namespace cc::schema
