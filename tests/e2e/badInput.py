"""Bad input never takes ParaView down: a reader without a file name, a case directory that does not
exist and a broken boundary file are reported as errors of the reader (the missing directory as one
error naming it, with empty lists), a field of the wrong length as a VTK warning of the reader
(which ParaView's output messages list) that costs that field alone, and the same reader goes on
working once the selection, the file name or the case is put right.

    pvpython badInput.py PLUGIN BAD_FIELD_CASE BAD_BOUNDARY_CASE
"""
import os
import shutil
import tempfile

import e2e
from e2e import DataSet

LISTS = ["RegionArrayInfo", "VolFieldArrayInfo", "PointFieldArrayInfo", "LagrangianFieldArrayInfo"]
PATCHES = ["xMin", "xMax", "yMin", "yMax", "zMin", "zMax"]


def newReader(fileName):
    """A reader whose errors are collected from its first pass on (servermanager.sources runs none
    when it makes the proxy, unlike paraview.simple)."""
    from paraview import servermanager as sm
    reader = sm.sources.PV3VeskReader()
    errors = e2e.reportedErrors(reader)
    if fileName:
        reader.FileName = fileName
    reader.UpdatePipelineInformation()
    return reader, errors


def checkErrors(errors, expectedTexts, what):
    e2e.check(errors and all(any(t in e for e in errors) for t in expectedTexts),
              "%s: expected errors naming %s, got %s" % (what, expectedTexts, errors))
    del errors[:]


def checkNoFileName():
    reader, errors = newReader(None)
    checkErrors(errors, ["FileName has to be specified!"], "information pass without a file name")
    reader.UpdatePipeline()
    checkErrors(errors, ["FileName has to be specified!"], "update without a file name")


def checkMissingCase(goodCase):
    from paraview import servermanager as sm
    reader, errors = newReader("/nonexistent/e2e-case/case.vesk")
    reader.UpdatePipeline()
    e2e.checkEqual(len(errors), 1, "errors of a case directory that does not exist: %s" % errors)
    checkErrors(errors, ["Cannot open the case /nonexistent/e2e-case: there is no such directory"],
                "a case directory that does not exist")
    for name in LISTS:
        e2e.checkEqual(e2e.infoList(reader, name), [], "%s of a missing case" % name)
    e2e.checkEqual(e2e.blockTree(sm.Fetch(reader)), [], "output of a missing case")

    reader.FileName = os.path.join(goodCase, "case.vesk")
    reader.UpdatePipelineInformation()
    e2e.check(("internalMesh", 0) in e2e.infoList(reader, "RegionArrayInfo"), "the corrected name opens the case")
    e2e.checkEqual(errors, [], "errors after the correction")


def checkBadField(caseDir):
    from paraview import servermanager as sm
    reader, errors = newReader(os.path.join(caseDir, "case.vesk"))
    warnings = e2e.reportedWarnings(reader)
    reader.RegionStatus = ["internalMesh"]
    reader.VolFieldStatus = ["T", "p"]
    reader.UpdatePipeline(0)
    e2e.checkEqual(len(warnings), 1, "warnings of a pass with a bad field: %s" % warnings)
    e2e.check(all(os.path.join(caseDir, "0", "T") in w for w in warnings),
              "a field of 3 values on 8 cells is warned about through VTK, naming its file: %s" % warnings)
    e2e.checkEqual(errors, [], "errors of a pass with a bad field")
    output = sm.Fetch(reader)
    e2e.checkEqual(e2e.blockTree(output), [("unzoned", [DataSet("internalMesh", "vtkUnstructuredGrid", 27, 8,
                                                                [("p", 1)], [("p", 1)])])], "output without T")

    reader.VolFieldStatus = ["p"]
    reader.UpdatePipeline(0)
    e2e.checkEqual(errors, [], "errors after deselecting the bad field")
    output = sm.Fetch(reader)
    e2e.checkEqual(e2e.blockTree(output), [("unzoned", [DataSet("internalMesh", "vtkUnstructuredGrid", 27, 8,
                                                                [("p", 1)], [("p", 1)])])], "output with p")
    p = e2e.values(e2e.dataSet(output, "unzoned", "internalMesh").GetCellData().GetArray("p"))
    e2e.check((p == 1).all(), "p is uniform 1")


def checkBadBoundary(brokenCase, goodBoundary):
    from paraview import servermanager as sm
    caseDir = tempfile.mkdtemp(prefix="e2e-badBoundary-")
    try:
        shutil.copytree(brokenCase, caseDir, dirs_exist_ok=True)
        reader, errors = newReader(os.path.join(caseDir, "case.vesk"))
        boundary = os.path.join(caseDir, "constant", "polyMesh", "boundary")
        checkErrors(errors, [boundary], "information pass on a cut-off boundary file")
        e2e.checkEqual(e2e.infoList(reader, "RegionArrayInfo"), [], "regions of a case without a boundary")
        reader.RegionStatus = ["internalMesh", "xMin - patch"]
        reader.UpdatePipeline(0)
        del errors[:]

        # Repaired, the case is read on the next information pass, asked for with the Update GUI toggle.
        shutil.copyfile(goodBoundary, boundary)
        reader.UpdateGUI = 1
        reader.UpdatePipelineInformation()
        e2e.checkEqual(e2e.infoList(reader, "RegionArrayInfo"),
                       [("internalMesh", 1)] + [("%s - patch" % p, int(p == "xMin")) for p in PATCHES],
                       "regions of the repaired case")
        reader.UpdatePipeline(0)
        e2e.checkEqual(errors, [], "errors of the repaired case")
        e2e.checkEqual(e2e.blockTree(sm.Fetch(reader)),
                       [("unzoned", [DataSet("internalMesh", "vtkUnstructuredGrid", 27, 8, [], [])]),
                        ("patches", [DataSet("xMin:patch", "vtkPolyData", 9, 4, [], [])])],
                       "output of the repaired case")
    finally:
        shutil.rmtree(caseDir)


def main(plugin, badField, badBoundary):
    e2e.loadPlugin(plugin)
    checkNoFileName()
    checkMissingCase(badField)
    checkBadField(badField)
    checkBadBoundary(badBoundary, os.path.join(badField, "constant", "polyMesh", "boundary"))


e2e.run(main)
