"""The plugin loads and ParaView knows the reader's source proxy as it is defined: its 19 properties
in order, with their commands, attributes, domains, information helpers and help texts, the defaults
that a new reader starts with, and the file type that File > Open offers for it.

    pvpython|pvbatch proxyDefinition.py PLUGIN
"""
import ctypes
import os
import sys
import tempfile
from xml.etree import ElementTree

import e2e


DOCUMENTATION = ("Documentation", {}, [])


def switch(name, default):
    return ("IntVectorProperty",
            {"name": name, "command": "Set" + name, "number_of_elements": "1", "default_values": default},
            [("BooleanDomain", {"name": "bool"}, []), DOCUMENTATION])


# ParaView turns the information helpers of the definition into server-side property classes
# (si_class) when it loads it; a helper it did not recognise would be left without one.
def selectionPair(listName):
    info = listName + "ArrayInfo"
    return [("StringVectorProperty",
             {"name": info, "information_only": "1", "si_class": "vtkSIArraySelectionProperty",
              "command": listName, "number_of_elements_per_command": "2"}, [DOCUMENTATION]),
            ("StringVectorProperty",
             {"name": listName + "Status", "command": "Set%sArrayStatus" % listName, "number_of_elements": "0",
              "repeat_command": "1", "number_of_elements_per_command": "2", "element_types": "2 0",
              "information_property": info},
             [("ArraySelectionDomain", {"name": "array_list"},
               [("RequiredProperties", {}, [("Property", {"name": info, "function": "ArrayList"}, [])])]),
              DOCUMENTATION])]


SWITCHES = [("UpdateGUI", "0"), ("CacheMesh", "1"), ("ExtrapolateWalls", "0"), ("IncludeSets", "0"),
            ("IncludeZones", "0"), ("ShowPatchNames", "0"), ("KeepPolyhedra", "0")]

PROPERTIES = (
    [("StringVectorProperty", {"name": "FileName", "command": "SetFileName", "number_of_elements": "1"},
      [("FileListDomain", {"name": "files"}, []), DOCUMENTATION]),
     ("DoubleVectorProperty", {"name": "TimestepValues", "information_only": "1", "si_class": "vtkSITimeStepsProperty"},
      [DOCUMENTATION]),
     ("DoubleVectorProperty", {"name": "TimeRange", "information_only": "1", "si_class": "vtkSITimeRangeProperty"},
      [DOCUMENTATION])]
    + [switch(name, default) for name, default in SWITCHES]
    + [("IntVectorProperty",
        {"name": "CaseType", "command": "SetCaseType", "number_of_elements": "1", "default_values": "0"},
        [("EnumerationDomain", {"name": "enum"},
          [("Entry", {"value": str(i), "text": text}, [])
           for i, text in enumerate(("Automatic", "Reconstructed", "Decomposed"))]),
         DOCUMENTATION])]
    + [p for listName in ("Region", "VolField", "PointField", "LagrangianField") for p in selectionPair(listName)])


def xmlText(element):
    """The element as XML text. vtkPVXMLElement lists no attributes to Python; it only prints itself
    to the standard output, which is caught here at the file descriptor."""
    libc = ctypes.CDLL(None)
    with tempfile.TemporaryFile() as f:
        sys.stdout.flush()
        libc.fflush(None)
        saved = os.dup(1)
        os.dup2(f.fileno(), 1)
        try:
            element.PrintXML()
            libc.fflush(None)
        finally:
            os.dup2(saved, 1)
            os.close(saved)
        f.seek(0)
        return f.read().decode()


def describe(element):
    return (element.tag, dict(element.attrib), [describe(child) for child in element])


def checkDefinition(sm):
    definition = sm.ProxyManager().GetProxyDefinitionManager().GetProxyDefinition("sources", "PV3VeskReader")
    e2e.check(definition is not None, "ParaView has no definition of the source PV3VeskReader")
    root = ElementTree.fromstring(xmlText(definition))
    e2e.checkEqual((root.tag, root.get("name"), root.get("class")), ("SourceProxy", "PV3VeskReader", "vtkPV3VeskReader"),
                   "the proxy element")
    properties = [describe(e) for e in root if e.tag.endswith("Property")]
    e2e.checkEqual(len(properties), 19, "number of properties")
    for actual, expected in zip(properties, PROPERTIES):
        e2e.checkEqual(actual, expected, "property %s" % expected[1]["name"])

    documentation = root.find("DoubleVectorProperty[@name='TimestepValues']/Documentation").text.strip()
    e2e.checkEqual(documentation, "Available timestep values.", "documentation of TimestepValues")
    documentation = root.find("IntVectorProperty[@name='KeepPolyhedra']/Documentation").text
    e2e.check("VTK polyhedron" in " ".join(documentation.split()), "documentation of KeepPolyhedra: %s" % documentation)

    # ParaView adds hints of its own (ShowInMenu).
    e2e.checkEqual([describe(e) for e in root.findall("Hints/ReaderFactory")],
                   [("ReaderFactory", {"extensions": "vesk", "file_description": "Vesk case"}, [])],
                   "the reader-factory hint")


def checkFileType(sm):
    # What File > Open lists and what it picks for a .vesk file, which need not exist.
    session = sm.ActiveConnection.Session
    factory = sm.vtkSMProxyManager.GetProxyManager().GetReaderFactory()
    e2e.check("Vesk case (*.vesk)" in factory.GetSupportedFileTypes(session).split(";;"),
              "File > Open does not offer Vesk case (*.vesk)")
    e2e.check(factory.CanReadFile(os.path.join(tempfile.gettempdir(), "no-such-case", "case.vesk"), session),
              "the reader factory finds no reader for a .vesk file")
    e2e.checkEqual((factory.GetReaderGroup(), factory.GetReaderName()), ("sources", "PV3VeskReader"),
                   "the reader the factory picks")


def checkNewReader(sm):
    # Made through servermanager.sources, the reader gets no information pass that would need a case;
    # the server manager makes the reader through the plugin's new-instance function and pushes the
    # property defaults into it.
    reader = sm.sources.PV3VeskReader()
    e2e.checkEqual(reader.GetClientSideObject().GetClassName(), "vtkPV3VeskReader", "class of the reader made")

    from paraview.modules.vtkRemotingServerManager import vtkSMOrderedPropertyIterator
    it = vtkSMOrderedPropertyIterator()
    it.SetProxy(reader.SMProxy)
    it.Begin()
    names = []
    while not it.IsAtEnd():
        names.append(it.GetKey())
        it.Next()
    e2e.checkEqual(names, [p[1]["name"] for p in PROPERTIES], "properties of a new reader, in the panel's order")

    for name, default in SWITCHES:
        prop = reader.SMProxy.GetProperty(name)
        e2e.checkEqual((prop.GetElement(0), prop.GetDefaultValue(0)), (int(default), int(default)),
                       "value and default of %s" % name)


def checkPluginListed(sm, plugin):
    info = sm.vtkSMProxyManager.GetProxyManager().GetPluginManager().GetLocalInformation()
    loaded = [(info.GetPluginName(i), info.GetPluginFileName(i)) for i in range(info.GetNumberOfPlugins())
              if info.GetPluginLoaded(i)]
    e2e.check(("PV3VeskReader_SM", plugin) in loaded,
              "the plugin manager does not list PV3VeskReader_SM from %s as loaded: %s" % (plugin, loaded))


def main(plugin):
    e2e.loadPlugin(plugin)
    from paraview import servermanager as sm
    checkPluginListed(sm, plugin)
    checkDefinition(sm)
    checkFileType(sm)
    checkNewReader(sm)


e2e.run(main)
