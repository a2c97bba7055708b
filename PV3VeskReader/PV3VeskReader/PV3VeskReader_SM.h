#ifndef PV3VeskReader_SM_h
#define PV3VeskReader_SM_h
// The plugin library's entry points and the functions its units share.

#include "vtkClientServerID.h"

class vtkClientServerInterpreter;
class vtkClientServerStream;
class vtkObject;
class vtkObjectBase;

// The proxy definition text.
extern const char* const PV3VeskReader_SMXML;

// Entry points that ParaView's loader looks up by their plain names.
extern "C" void ParaViewPluginXMLList(int& num, char**& xml);
extern "C" void PV3VeskReader_SM_Initialize(vtkClientServerInterpreter* interp);

// Calls a reader method by name for ParaView's client-server streams.
int vtkPV3VeskReaderCommand
(
    vtkClientServerInterpreter* interp,
    vtkObjectBase* object,
    const char* method,
    const vtkClientServerStream& msg,
    vtkClientServerStream& result,
    void* ctx
);

// A new reader, for the interpreter's new-instance table.
vtkObjectBase* vtkPV3VeskReaderClientServerNewCommand(void* ctx);

// Creates a reader under the id when type is "vtkPV3VeskReader" and returns 1; otherwise 0.
int PV3VeskReader_SM_NewInstance
(
    vtkClientServerInterpreter* interp,
    const char* type,
    vtkClientServerID id
);

// A new[] copy of the proxy definition text; the caller owns it.
char* PV3VeskReader_SMPV3VeskReader_SMGetInterfaces();

// The object factory's creation function for "vtkPV3VeskReader".
vtkObject* vtkInstantiatorvtkPV3VeskReaderNew();

#endif
