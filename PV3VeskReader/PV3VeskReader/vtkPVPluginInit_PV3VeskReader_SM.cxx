// The plugin's entry points: the proxy definition list, the plugin instance that ParaView 5.11's
// loader looks up (pv_plugin_instance), and the interpreter hook made when the library loads.

#include "PV3VeskReader_SM.h"

#define PARAVIEW_BUILDING_PLUGIN
#define PARAVIEW_PLUGIN_BUILT_SHARED 1
#include "vtkPVPlugin.h"
#include "vtkPVServerManagerPluginInterface.h"

#include "vtkClientServerInterpreterInitializer.h"

#include <cstring>
#include <string>
#include <vector>

char* PV3VeskReader_SMPV3VeskReader_SMGetInterfaces()
{
    char* text = new char[strlen(PV3VeskReader_SMXML) + 1];
    strcpy(text, PV3VeskReader_SMXML);
    return text;
}

namespace
{

// The proxy definition texts handed out by ParaViewPluginXMLList; ParaView does not own them.
class StaticInitXML
{
public:
    StaticInitXML()
    : XMLString(new char*[1]), NumberOfStrings(1)
    {
        XMLString[0] = PV3VeskReader_SMPV3VeskReader_SMGetInterfaces();
    }

    ~StaticInitXML()
    {
        for (int i = 0; i < NumberOfStrings; ++i)
        {
            delete[] XMLString[i];
        }
        delete[] XMLString;
    }

    StaticInitXML(const StaticInitXML&) = delete;
    void operator=(const StaticInitXML&) = delete;

    char** XMLString;
    int NumberOfStrings;
};

// Hooks the interpreter initialisation into every interpreter of the process, present and future.
class StaticInitSMWrappings
{
public:
    explicit StaticInitSMWrappings
    (
        vtkClientServerInterpreterInitializer::InterpreterInitializationCallback initialize
    )
    {
        vtkClientServerInterpreterInitializer::GetInitializer()->RegisterCallback(initialize);
    }
};

const StaticInitSMWrappings staticInitSMWrappings(&PV3VeskReader_SM_Initialize);

class PV3VeskReader_SMPlugin : public vtkPVPlugin, public vtkPVServerManagerPluginInterface
{
public:
    const char* GetPluginName() override { return "PV3VeskReader_SM"; }
    const char* GetPluginVersionString() override { return "1.2"; }
    bool GetRequiredOnServer() override { return true; }
    bool GetRequiredOnClient() override { return true; }
    const char* GetRequiredPlugins() override { return ""; }
    const char* GetDescription() override { return "Reader for Vesk CFD cases"; }
    const char* GetEULA() override { return nullptr; }

    void GetXMLs(std::vector<std::string>& xmls) override
    {
        int num = 0;
        char** xml = nullptr;
        ParaViewPluginXMLList(num, xml);
        xmls.assign(xml, xml + num);
    }

    vtkClientServerInterpreterInitializer::InterpreterInitializationCallback
    GetInitializeInterpreterCallback() override
    {
        return &PV3VeskReader_SM_Initialize;
    }
};

} // namespace

extern "C" void ParaViewPluginXMLList(int& num, char**& xml)
{
    static const StaticInitXML definitions;
    num = definitions.NumberOfStrings;
    xml = definitions.XMLString;
}

PV_PLUGIN_EXPORT(PV3VeskReader_SM, PV3VeskReader_SMPlugin)
