/*
 * Fills the inherited entry list from the object's file during construction, if its read option
 * asks for that.
 */
#include "polyBoundaryMeshEntries.h"

namespace Vesk
{

const word polyBoundaryMeshEntries::typeName("polyBoundaryMesh");


polyBoundaryMeshEntries::polyBoundaryMeshEntries(const IOobject& io)
:
    regIOobject(io)
{
    // Other read options, or an absent optional file, leave the list empty.
    if
    (
        readOpt() == MUST_READ
     || (readOpt() == READ_IF_PRESENT && isFile(objectPath()))
    )
    {
        Istream is = readStream(typeName);
        List<entry>::operator=(readEntryList(is));
    }
}

} // namespace Vesk
