"""Regions, fields and a time chosen through the reader's properties give the expected output: the
blocks at their fixed numbers, block and data set names, types, point and cell counts, arrays, and
values that show which time, cell or point they came from.

    pvpython output.py PLUGIN CAVITY_CASE MIXED_CASE
"""
import collections

import numpy

import e2e
from e2e import DataSet

UG, PD = "vtkUnstructuredGrid", "vtkPolyData"
P, U = ("p", 1), ("U", 3)

# The cavity: 20 x 20 x 10 hexahedra.
INTERNAL = dict(name="internalMesh", type=UG, points=21 * 21 * 11, cells=4000)

Case = collections.namedtuple("Case", "name switches regions volFields cloudFields expected")


def ds(cellArrays=(), pointArrays=(), **shape):
    return DataSet(cellArrays=list(cellArrays), pointArrays=list(pointArrays), **shape)


CASES = [
    Case("internal mesh with p and U", {}, ["internalMesh"], ["p", "U"], [],
         [("unzoned", [ds([P, U], [P, U], **INTERNAL)])]),
    # fixedWalls, between the two, is not selected and leaves no gap in the numbering.
    Case("two patches", {}, ["movingWall - patch", "frontAndBack - patch"], ["U"], [],
         [None, ("patches", [ds([U], [U], name="movingWall:patch", type=PD, points=21 * 11, cells=200),
                             ds([U], [U], name="frontAndBack:patch", type=PD, points=2 * 441, cells=800)])]),
    Case("zones", {"IncludeZones": 1}, ["lowerHalf - cellZone", "lidFaces - faceZone", "corner - pointZone"],
         ["p"], [],
         [None, None, None,
          ("cellZone", [ds([P], name="lowerHalf:cellZone", type=UG, points=21 * 11 * 11, cells=2000)]),
          ("faceZone", [ds([P], name="lidFaces:faceZone", type=PD, points=21 * 11, cells=200)]),
          ("pointZone", [ds(name="corner:pointZone", type=PD, points=4, cells=0)])]),
    Case("sets", {"IncludeSets": 1}, ["block - cellSet", "lidCentre - faceSet", "centreLine - pointSet"],
         ["U"], [],
         [None] * 6
         + [("cellSet", [ds([U], name="block:cellSet", type=UG, points=6 * 6 * 11, cells=250)]),
            ("faceSet", [ds([U], name="lidCentre:faceSet", type=PD, points=5 * 11, cells=40)]),
            ("pointSet", [ds(name="centreLine:pointSet", type=PD, points=11, cells=0)])]),
    Case("one point set", {"IncludeSets": 1}, ["centreLine - pointSet"], [], [],
         [None] * 8 + [("pointSet", [ds(name="centreLine:pointSet", type=PD, points=11, cells=0)])]),
    # Label fields come before scalar fields, whatever the order of selection.
    Case("particle cloud", {}, ["lagrangian"], ["p"], ["d", "origId"],
         [None, None, ("lagrangian", [ds([], [("origId", 1), ("d", 1)], name="kinematicCloud", type=PD,
                                         points=50, cells=0)])]),
]


def select(reader, case, time):
    for name in ("IncludeSets", "IncludeZones"):
        setattr(reader, name, case.switches.get(name, 0))
    # As the GUI does, so that the status properties send every listed entry, also the ones now off.
    reader.UpdatePipelineInformation()
    reader.RegionStatus = case.regions
    reader.VolFieldStatus = case.volFields
    reader.LagrangianFieldStatus = case.cloudFields
    reader.UpdatePipeline(time)


def checkSelections(plugin, caseDir):
    from paraview import servermanager as sm
    # One reader for all cases in turn: each data pass must give exactly its own selection.
    reader = e2e.openCase(plugin, caseDir)
    for case in CASES:
        select(reader, case, 0.5)
        output = sm.Fetch(reader)
        e2e.checkEqual(e2e.blockTree(output), case.expected, case.name)

    # The particle fields of the last case, in particle order.
    origId = e2e.values(e2e.dataSet(output, "lagrangian", "kinematicCloud").GetPointData().GetArray("origId"))
    e2e.check(numpy.array_equal(origId[:, 0], numpy.arange(50)), "origId holds the particle numbers 0 to 49")


def checkTimes(plugin, caseDir):
    from paraview import servermanager as sm
    reader = e2e.openCase(plugin, caseDir)
    case = Case("time", {}, ["internalMesh", "movingWall - patch", "fixedWalls - patch"], ["p", "U"], [], None)

    select(reader, case, 0)
    output = sm.Fetch(reader)
    cellP = e2e.values(e2e.dataSet(output, "unzoned", "internalMesh").GetCellData().GetArray("p"))
    e2e.check(numpy.all(cellP == 0), "p at time 0 is uniform 0, got %s .. %s" % (cellP.min(), cellP.max()))

    select(reader, case, 0.5)
    output = sm.Fetch(reader)
    cellP = e2e.values(e2e.dataSet(output, "unzoned", "internalMesh").GetCellData().GetArray("p"))
    e2e.check(cellP.min() < -0.35 and cellP.max() > 0.15,
              "p at time 0.5 runs from the vortex core to the lid, got %s .. %s" % (cellP.min(), cellP.max()))
    for patch, velocity in (("movingWall:patch", [1, 0, 0]), ("fixedWalls:patch", [0, 0, 0])):
        faceU = e2e.values(e2e.dataSet(output, "patches", patch).GetCellData().GetArray("U"))
        e2e.check(numpy.all(faceU == velocity), "U on %s is %s on every face" % (patch, velocity))

    # Toggling Update GUI refreshes the lists; its data pass hands on the last conversion instead of
    # converting the new selection, which the next data pass converts.
    reader.UpdateGUI = 1
    reader.UpdatePipelineInformation()
    e2e.check("lagrangian" in reader.RegionStatus.Available, "the refreshed lists hold the cloud of time 0.5")
    reader.RegionStatus = ["movingWall - patch"]
    reader.UpdatePipeline(0.5)
    e2e.checkEqual(topBlocks(sm.Fetch(reader)), ["unzoned", "patches"], "blocks after the Update GUI toggle")
    reader.RegionStatus = ["fixedWalls - patch"]
    reader.UpdatePipeline(0.5)
    e2e.checkEqual(topBlocks(sm.Fetch(reader)), [None, "patches"], "blocks of the next data pass")


def topBlocks(output):
    return [slot and slot[0] for slot in e2e.blockTree(output)]


def checkMixedCells(plugin, caseDir):
    """Cell and point values of the mixed-cell case: each VTK cell carries the values of the cell it
    comes from, each point its own position, the added cell-centre point its cell's values."""
    from paraview import servermanager as sm
    reader = e2e.openCase(plugin, caseDir)
    reader.RegionStatus = ["internalMesh"]
    reader.VolFieldStatus = ["grad", "cellNo", "sigma", "iso"]
    reader.PointFieldStatus = ["pointPos"]
    reader.UpdatePipeline(0)
    output = sm.Fetch(reader)

    volArrays = [("cellNo", 1), ("iso", 1), ("sigma", 6), ("grad", 9)]
    # Twelve cells of the six models, one VTK cell each; the polyhedron (cell 12, 5 quads and
    # 2 triangles) becomes 5 pyramids and 2 tetrahedra around one added point.
    expected = [("unzoned", [DataSet("internalMesh", UG, 25 + 1, 12 + 7, volArrays, volArrays + [("pointPos", 3)])])]
    e2e.checkEqual(e2e.blockTree(output), expected, "mixed-cell internal mesh")

    grid = e2e.dataSet(output, "unzoned", "internalMesh")
    cellOf = numpy.array(list(range(12)) + [12] * 7)
    for name, nComp in volArrays:
        e2e.check(numpy.array_equal(e2e.values(grid.GetCellData().GetArray(name)),
                                    10.0 * cellOf[:, None] + numpy.arange(nComp)),
                  "cell values of %s name the cell of each VTK cell" % name)
        added = e2e.values(grid.GetPointData().GetArray(name))[25]
        e2e.check(numpy.array_equal(added, 120.0 + numpy.arange(nComp)),
                  "%s at the added point is the polyhedron's value, got %s" % (name, added))

    from vtkmodules.util.numpy_support import vtk_to_numpy
    points = vtk_to_numpy(grid.GetPoints().GetData())
    pointPos = e2e.values(grid.GetPointData().GetArray("pointPos"))
    e2e.check(numpy.allclose(pointPos, points, atol=1e-6),
              "pointPos is every point's position, the added point's the mean of its cell's points")
    e2e.check(numpy.allclose(points[25], [2.5, 0.5, 1.5]), "the added point is at the polyhedron's centre")


def main(plugin, cavity, mixed):
    checkSelections(plugin, cavity)
    checkTimes(plugin, cavity)
    checkMixedCells(plugin, mixed)


e2e.run(main)
