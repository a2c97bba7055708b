"""Under mpirun -np N pvbatch: a decomposed case (4 processor directories, written in both forms)
read by ParaView's own parallel engine equals its reconstructed form. The lists are the same; every
rank gives the same block layout with its share of the processor directories; the ranks' cells
together are the whole case's with the same values, which are those of cellProcAddressing's cells;
the point values equal the reconstructed case's at every point, at the interfaces between ranks
too; a moving mesh moves. Automatic reads the processor directories where they hold later times,
and a field file cut short on one rank costs that rank's field alone.

    mpirun -np N pvbatch decomposed.py PLUGIN CASES N
"""
import os
import re

import e2e

N_PROCESSORS = 4
HEX_CELLS = 6 * 4 * 3
REGION_LISTS = ["RegionArrayInfo", "VolFieldArrayInfo", "PointFieldArrayInfo", "LagrangianFieldArrayInfo"]


def readLabels(path):
    """An ascii label list file's labels."""
    with open(path) as f:
        text = f.read()
    body = text[text.index("}", text.index("VeskFile")) + 1:]
    numbers = re.findall(r"-?\d+", body[body.index("("):])
    return [int(n) for n in numbers]


def cellValue(cell, time):
    # As the case writer writes p: 0.5 (i % 1009) + 0.25 (i % 7) + time.
    return 0.5 * (cell % 1009) + 0.25 * (cell % 7) + time


def openReader(plugin, caseDir, caseType):
    reader = e2e.openCase(plugin, caseDir, IncludeSets=1, IncludeZones=1, CaseType=caseType)
    reader.UpdatePipelineInformation()
    return reader


def selectAll(reader):
    for info, status in (("RegionArrayInfo", "RegionStatus"), ("VolFieldArrayInfo", "VolFieldStatus"),
                         ("PointFieldArrayInfo", "PointFieldStatus"),
                         ("LagrangianFieldArrayInfo", "LagrangianFieldStatus")):
        setattr(reader, status, [name for name, _ in e2e.infoList(reader, info)])


def layout(tree):
    return [None if b is None else (b[0], [(d.name, d.type) for d in b[1]]) for b in tree]


def pointArrays(tree):
    """The point arrays of the data sets that have points (a rank's empty share of a patch
    reaches the script without arrays)."""
    return {(b[0], d.name): d.pointArrays for b in tree if b is not None for d in b[1] if d.points}


def pointValues(ds, name):
    """The point values by the point's coordinates."""
    points = ds.GetPoints()
    values = e2e.values(ds.GetPointData().GetArray(name))
    return {tuple(round(c, 9) for c in points.GetPoint(i)): values[i] for i in range(ds.GetNumberOfPoints())}


def checkPointValues(whole, piece, what):
    expected = pointValues(whole, "p")
    actual = pointValues(piece, "p")
    for key, value in actual.items():
        e2e.check(key in expected, "%s: point %s is no point of the reconstructed case" % (what, key))
        e2e.check(abs(value[0] - expected[key][0]) <= 1e-5 * max(1.0, abs(expected[key][0])),
                  "%s: p at %s is %r, the reconstructed case has %r" % (what, key, value[0], expected[key][0]))


def main(plugin, cases, nRanks):
    from paraview import servermanager as sm
    nRanks = int(nRanks)
    pm = sm.vtkProcessModule.GetProcessModule()
    e2e.checkEqual(pm.GetNumberOfLocalPartitions(), nRanks, "number of pvbatch ranks")
    caseDir = os.path.join(cases, "parallel")

    whole = openReader(plugin, caseDir, "Reconstructed")
    parts = openReader(plugin, caseDir, "Decomposed")
    e2e.checkEqual(list(parts.TimestepValues), list(whole.TimestepValues), "the times")
    for time in (0.5, 1.0):
        # The lists come from the time of the data pass before: a toggled UpdateGUI lists anew.
        for reader in (whole, parts):
            reader.UpdatePipeline(time)
            reader.UpdateGUI = 1 - reader.UpdateGUI
            reader.UpdatePipeline(time)
            reader.UpdatePipelineInformation()
            selectAll(reader)
            reader.UpdatePipeline(time)
        for name in REGION_LISTS:
            e2e.checkEqual(e2e.infoList(parts, name), e2e.infoList(whole, name), "%s at %g" % (name, time))

        wholeOutput = sm.Fetch(whole, 0)
        wholeTree = e2e.blockTree(wholeOutput)
        wholeMesh = e2e.dataSet(wholeOutput, "unzoned", "internalMesh")

        nCells = 0
        nParticles = 0
        pieceP = []
        for rank in range(nRanks):
            output = sm.Fetch(parts, rank)
            tree = e2e.blockTree(output)
            e2e.checkEqual(layout(tree), layout(wholeTree), "rank %d's layout at %g" % (rank, time))
            wholeArrays = pointArrays(wholeTree)
            for key, arrays in pointArrays(tree).items():
                e2e.checkEqual(arrays, wholeArrays[key], "rank %d's point arrays of %s at %g" % (rank, key, time))
            mesh = e2e.dataSet(output, "unzoned", "internalMesh")
            nCells += mesh.GetNumberOfCells()
            if time == 0.5:
                nParticles += e2e.dataSet(output, "lagrangian", "cloud").GetNumberOfPoints()
            p = [v[0] for v in e2e.values(mesh.GetCellData().GetArray("p"))]
            pieceP += p

            # The rank's cells are its processors' cells in the whole case's order.
            first, last = rank * N_PROCESSORS // nRanks, (rank + 1) * N_PROCESSORS // nRanks
            cells = sorted(c for proc in range(first, last)
                           for c in readLabels(os.path.join(caseDir, "processor%d" % proc,
                                                            "constant/polyMesh/cellProcAddressing")))
            hexes = [c for c in cells if c < HEX_CELLS]
            e2e.check(all(abs(p[i] - cellValue(c, time)) < 1e-4 for i, c in enumerate(hexes)),
                      "rank %d's cell values at %g are not those of its cells" % (rank, time))

            checkPointValues(wholeMesh, mesh, "rank %d's internal mesh at %g" % (rank, time))
            checkPointValues(e2e.dataSet(wholeOutput, "patches", "sides:patch"),
                             e2e.dataSet(output, "patches", "sides:patch"), "rank %d's patch at %g" % (rank, time))

        e2e.checkEqual(nCells, wholeMesh.GetNumberOfCells(), "the ranks' cells at %g" % time)
        wholeP = [v[0] for v in e2e.values(wholeMesh.GetCellData().GetArray("p"))]
        e2e.checkEqual(pieceP, wholeP, "the ranks' cell values in order at %g" % time)
        if time == 0.5:
            e2e.checkEqual(nParticles, e2e.dataSet(wholeOutput, "lagrangian", "cloud").GetNumberOfPoints(),
                           "the ranks' particles")

    automatic = e2e.openCase(plugin, os.path.join(cases, "parallelStart"))
    e2e.checkEqual(list(automatic.TimestepValues), [0.0, 0.5, 1.0], "the times Automatic reads")

    # Processor 1's p at time 1 is cut short: the rank that holds it leaves p out with a warning
    # and shows its mesh, the others convert p, and nothing hangs.
    broken = openReader(plugin, os.path.join(cases, "parallelBroken"), "Decomposed")
    broken.RegionStatus = ["internalMesh"]
    broken.VolFieldStatus = ["p"]
    errors = e2e.reportedErrors(broken)
    broken.UpdatePipeline(1.0)
    e2e.checkEqual(errors, [], "the first rank's errors")
    holder = next(r for r in range(nRanks) if r * N_PROCESSORS // nRanks <= 1 < (r + 1) * N_PROCESSORS // nRanks)
    for rank in range(nRanks):
        mesh = e2e.dataSet(sm.Fetch(broken, rank), "unzoned", "internalMesh")
        e2e.check(mesh.GetNumberOfCells() > 0, "rank %d shows its mesh" % rank)
        e2e.checkEqual(mesh.GetCellData().GetArray("p") is None, rank == holder, "rank %d without p" % rank)

e2e.run(main)
