#ifndef vtkSMPV3VeskReader_SMInstantiator_h
#define vtkSMPV3VeskReader_SMInstantiator_h
// Makes "vtkPV3VeskReader" creatable by class name through VTK's object factory while the plugin
// library is loaded. The library holds one instance; the first one registers, the last unregisters.

class vtkSMPV3VeskReader_SMInstantiator
{
public:
    vtkSMPV3VeskReader_SMInstantiator();
    ~vtkSMPV3VeskReader_SMInstantiator();

    vtkSMPV3VeskReader_SMInstantiator(const vtkSMPV3VeskReader_SMInstantiator&) = delete;
    void operator=(const vtkSMPV3VeskReader_SMInstantiator&) = delete;

    static void ClassInitialize();
    static void ClassFinalize();

    // Live instances.
    static int Count;
};

#endif
