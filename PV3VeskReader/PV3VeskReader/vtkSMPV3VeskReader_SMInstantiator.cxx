/*
 * Registers a VTK object factory for the reader when the library is loaded and takes it out again
 * when the library's static objects are destroyed. The static instance at the end starts this: its
 * constructor and destructor count the instances and call ClassInitialize and ClassFinalize for
 * the first and the last. Once registered, the factory answers a request for the class name
 * through its override, which ends in newReader().
 */
#include "vtkSMPV3VeskReader_SMInstantiator.h"

#include "PV3VeskReader_SM.h"
#include "vtkPV3VeskReader.h"

#include "vtkDebugLeaksManager.h"
#include "vtkObjectFactory.h"
#include "vtkObjectFactoryCollection.h"
#include "vtkVersionMacros.h"

// The factory that vtkPV3VeskReader::New() asks first.
class vtkPV3VeskReaderFactory : public vtkObjectFactory
{
public:
    vtkTypeMacro(vtkPV3VeskReaderFactory, vtkObjectFactory);
    static vtkPV3VeskReaderFactory* New();

    const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
    const char* GetDescription() override { return "Vesk case reader"; }

    // A bare reader: New() would ask this factory again. CreateInstance initialises it.
    static vtkObject* newReader() { return new vtkPV3VeskReader; }

protected:
    vtkPV3VeskReaderFactory()
    {
        // The 1 switches the override on from the start.
        RegisterOverride("vtkPV3VeskReader", "vtkPV3VeskReader", "Vesk case reader", 1,
            &vtkInstantiatorvtkPV3VeskReaderNew);
    }

private:
    vtkPV3VeskReaderFactory(const vtkPV3VeskReaderFactory&) = delete;
    void operator=(const vtkPV3VeskReaderFactory&) = delete;
};

vtkStandardNewMacro(vtkPV3VeskReaderFactory);

vtkObject* vtkInstantiatorvtkPV3VeskReaderNew()
{
    return vtkPV3VeskReaderFactory::newReader();
}

int vtkSMPV3VeskReader_SMInstantiator::Count = 0;

namespace
{
vtkPV3VeskReaderFactory* readerFactory = nullptr;
}

vtkSMPV3VeskReader_SMInstantiator::vtkSMPV3VeskReader_SMInstantiator()
{
    if (++Count == 1)
    {
        ClassInitialize();
    }
}

vtkSMPV3VeskReader_SMInstantiator::~vtkSMPV3VeskReader_SMInstantiator()
{
    if (--Count == 0)
    {
        ClassFinalize();
    }
}

void vtkSMPV3VeskReader_SMInstantiator::ClassInitialize()
{
    // A repeated call keeps the factory already registered.
    if (readerFactory)
    {
        return;
    }
    readerFactory = vtkPV3VeskReaderFactory::New();
    vtkObjectFactory::RegisterFactory(readerFactory);
}

void vtkSMPV3VeskReader_SMInstantiator::ClassFinalize()
{
    if (!readerFactory)
    {
        return;
    }
    // At exit VTK may have emptied its factory list already.
    if (vtkObjectFactory::GetRegisteredFactories()->IsItemPresent(readerFactory))
    {
        vtkObjectFactory::UnRegisterFactory(readerFactory);
    }
    // Gives back the reference from New(); VTK's factory list held one of its own.
    readerFactory->Delete();
    readerFactory = nullptr;
}

namespace
{
const vtkSMPV3VeskReader_SMInstantiator instantiator;
}
