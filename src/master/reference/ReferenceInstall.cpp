/*
 * Ties the ten reference and priced-stock commands of the client-module service to their handlers.
 */
#include "master/reference/ReferenceInstall.h"

#include "master/reference/ReferenceCommands.h"

namespace cc::master::reference {

// All handlers share one signature, so a command paired with the wrong handler would still
// compile; check both names when adding a line. The command constants come from clientsvc, the
// handlers from this namespace.
void installReference(clientsvc::ClientModuleDispatch &clientModule)
{
    using namespace cc::clientsvc;
    install(clientModule, kSaveStatusCheckPricedStock, SaveStatusCheckPricedStock);
    install(clientModule, kFindStatusCheckPricedStock, FindStatusCheckPricedStock);
    install(clientModule, kFindDocument, FindDocument);
    install(clientModule, kGetAllDocuments, GetAllDocuments);
    install(clientModule, kAddDocuments, AddDocuments);
    install(clientModule, kDeleteDocument, DeleteDocument);
    install(clientModule, kFindProductCompetitor, FindProductCompetitor);
    install(clientModule, kGetAllProductCompetitor, GetAllProductCompetitor);
    install(clientModule, kAddProductCompetitor, AddProductCompetitor);
    install(clientModule, kDeleteProductCompetitor, DeleteProductCompetitor);
}

} // namespace cc::master::reference
