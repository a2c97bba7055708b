// Registers the reader's new-instance and command functions with a client-server interpreter.

#include "PV3VeskReader_SM.h"

#include "vtkClientServerInterpreter.h"

#include <cstring>

extern "C" void PV3VeskReader_SM_Initialize(vtkClientServerInterpreter* interp)
{
    // ParaView's plugin loader runs this for every interpreter, and so does the library's own
    // registration at load: the second run must not register twice.
    if (interp->HasCommandFunction("vtkPV3VeskReader"))
    {
        return;
    }
    interp->AddNewInstanceFunction("vtkPV3VeskReader", &vtkPV3VeskReaderClientServerNewCommand);
    interp->AddCommandFunction("vtkPV3VeskReader", &vtkPV3VeskReaderCommand);
}

int PV3VeskReader_SM_NewInstance
(
    vtkClientServerInterpreter* interp,
    const char* type,
    vtkClientServerID id
)
{
    if (!type || strcmp(type, "vtkPV3VeskReader") != 0)
    {
        return 0;
    }
    // The interpreter takes over the creation reference; its Delete command releases it.
    interp->NewInstance(vtkPV3VeskReaderClientServerNewCommand(nullptr), id);
    return 1;
}
