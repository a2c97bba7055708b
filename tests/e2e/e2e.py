"""Helpers shared by the end-to-end tests, which run inside pvpython, pvbatch and the paraview GUI.

Every test script hands its main function to run(): a failed check or any exception prints the reason
and ends the process with status 1, because these applications may hang (under mpirun) or report
success (paraview --exit) after an uncaught exception.
"""
import collections
import os
import sys
import traceback


class Failure(Exception):
    pass


def say(text):
    # The GUI captures sys.stdout into its own output window; the test's output must reach ctest.
    os.write(2, (text + "\n").encode())


def check(condition, message):
    if not condition:
        raise Failure(message)


def checkEqual(actual, expected, what):
    if actual != expected:
        raise Failure("%s:\n  expected %r\n  got      %r" % (what, expected, actual))


def run(main, args=None):
    """Runs main(*args) (default: the script's arguments) and ends the process on failure."""
    try:
        main(*(sys.argv[1:] if args is None else args))
    except Exception as err:
        say(traceback.format_exc() if not isinstance(err, Failure) else "FAILED: %s" % err)
        os._exit(1)
    say("passed")


def loadPlugin(plugin):
    from paraview import simple
    simple.LoadPlugin(plugin)
    check(hasattr(simple, "PV3VeskReader"), "loading %s gave no PV3VeskReader source" % plugin)
    return simple


def openCase(plugin, caseDir, **properties):
    """A reader on caseDir through paraview.simple, which also runs its first information pass."""
    return loadPlugin(plugin).PV3VeskReader(FileName=os.path.join(caseDir, "case.vesk"), **properties)


def infoList(reader, name):
    """An information property of (name, status) pairs as a list of (name, int status)."""
    values = reader.GetPropertyValue(name) or []
    return [(values[i], int(values[i + 1])) for i in range(0, len(values), 2)]


def reportedEvents(reader, event):
    """The list that collects the texts of the reader's VTK reports of the event ("ErrorEvent",
    "WarningEvent") from now on (built-in sessions)."""
    from vtkmodules.util.misc import calldata_type
    from vtkmodules.util.vtkConstants import VTK_STRING
    texts = []

    @calldata_type(VTK_STRING)
    def onReport(caller, event, text):
        texts.append(text)

    reader.GetClientSideObject().AddObserver(event, onReport)
    return texts


def reportedErrors(reader):
    """The list that collects the VTK error reports of the reader from now on (built-in sessions)."""
    return reportedEvents(reader, "ErrorEvent")


def reportedWarnings(reader):
    """The same for the reader's VTK warnings, which ParaView's output messages list."""
    return reportedEvents(reader, "WarningEvent")


DataSet = collections.namedtuple("DataSet", "name type points cells cellArrays pointArrays")


def arrays(fieldData):
    return [(fieldData.GetArrayName(i), fieldData.GetArray(i).GetNumberOfComponents())
            for i in range(fieldData.GetNumberOfArrays())]


def childName(block, i):
    return block.GetMetaData(i).Get(block.NAME()) if block.HasMetaData(i) else None


def blockTree(output):
    """The two-level output as a list with one entry per top-level slot: None for an empty slot,
    else (block name, [DataSet per data set of the block])."""
    check(output is not None and output.IsA("vtkMultiBlockDataSet"), "the output is not a multi-block data set")
    tree = []
    for b in range(output.GetNumberOfBlocks()):
        block = output.GetBlock(b)
        if block is None:
            tree.append(None)
            continue
        check(block.IsA("vtkMultiBlockDataSet"), "top-level block %d is a %s" % (b, block.GetClassName()))
        dataSets = []
        for d in range(block.GetNumberOfBlocks()):
            ds = block.GetBlock(d)
            check(ds is not None, "block %d has an empty slot %d" % (b, d))
            dataSets.append(DataSet(childName(block, d), ds.GetClassName(), ds.GetNumberOfPoints(),
                                    ds.GetNumberOfCells(), arrays(ds.GetCellData()), arrays(ds.GetPointData())))
        tree.append((childName(output, b), dataSets))
    return tree


def dataSet(output, blockName, dataSetName):
    for b in range(output.GetNumberOfBlocks()):
        block = output.GetBlock(b)
        if block is not None and childName(output, b) == blockName:
            for d in range(block.GetNumberOfBlocks()):
                if childName(block, d) == dataSetName:
                    return block.GetBlock(d)
    raise Failure("the output has no data set %s in a block %s" % (dataSetName, blockName))


def values(vtkArray):
    """An array's tuples as a numpy array of shape (tuples, components)."""
    from vtkmodules.util.numpy_support import vtk_to_numpy
    check(vtkArray is not None, "missing array")
    return vtk_to_numpy(vtkArray).reshape(vtkArray.GetNumberOfTuples(), vtkArray.GetNumberOfComponents())


def textActors(view):
    """The text actors in a render view's renderer, where the reader puts its patch names."""
    props = view.GetRenderer().GetViewProps()
    actors = [props.GetItemAsObject(i) for i in range(props.GetNumberOfItems())]
    return [a for a in actors if a.IsA("vtkTextActor")]


def logLines(path):
    with open(path) as f:
        return f.read().splitlines()
