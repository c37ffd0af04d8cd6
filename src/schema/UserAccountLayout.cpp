// The user accounts of the client modules, kept in the current database.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &usersLayout()
{
    // One row per user ID: the add keeps it so by editing the row it finds, so
    // the index is neither primary nor unique. UserMasterKey holds one
    // character although the requests carry it in twenty.
    static const TableLayout layout{
        "CCUsersFile",
        {text("UserID", 20), text("Description", 50), text("UserPassword", 20), text("UserHint", 50),
         text("UserHintAnswer", 20), text("UserMasterKey", 1), date("LastUpdate"), dbl("PersenAuthorized")},
        {index("Ndex", "UserID")},
    };
    return layout;
}

} // namespace cc::schema
