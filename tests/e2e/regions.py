"""A case of mesh regions without a top-level mesh, in ParaView: the regions' entries carry their
names, each region is a block of its own after the nine blocks of the top-level mesh, and a field
ticked by name arrives in every region, each with its own values.

    pvpython regions.py PLUGIN REGIONS_CASE
"""
import e2e

PATCHES = ["xMin", "xMax", "yMin", "yMax", "zMin", "zMax"]


def entries(region):
    return [region + "/internalMesh"] + ["%s/%s - patch" % (region, p) for p in PATCHES]


def main(plugin, caseDir):
    from paraview import servermanager as sm
    reader = e2e.openCase(plugin, caseDir)
    e2e.checkEqual(list(reader.RegionStatus.Available), entries("fluid") + entries("solid"), "regions offered")
    e2e.checkEqual(list(reader.VolFieldStatus.Available), ["T"], "fields offered")

    reader.RegionStatus = ["fluid/internalMesh", "solid/internalMesh", "solid/zMax - patch"]
    reader.VolFieldStatus = ["T"]
    reader.UpdatePipeline(0)
    e2e.checkEqual(reader.GetDataInformation().GetNumberOfCells(), 8 + 2 + 1, "cells ParaView counts")

    output = sm.Fetch(reader)
    e2e.checkEqual(output.GetNumberOfBlocks(), 11, "top-level blocks: nine empty ones, then the regions")
    e2e.check(all(output.GetBlock(b) is None for b in range(9)), "the top-level mesh's blocks are empty")
    for b, region, values in ((9, "fluid", [100.0 * c for c in range(8)]), (10, "solid", [200.0, 201.0])):
        block = output.GetBlock(b)
        e2e.checkEqual(e2e.childName(output, b), region, "name of block %d" % b)
        e2e.checkEqual(e2e.childName(block, 0), "unzoned", "%s's first category" % region)
        mesh = block.GetBlock(0).GetBlock(0)
        e2e.checkEqual(e2e.childName(block.GetBlock(0), 0), "internalMesh", "%s's internal mesh" % region)
        e2e.checkEqual(list(e2e.values(mesh.GetCellData().GetArray("T"))[:, 0]), values, "T in %s" % region)
    patch = output.GetBlock(10).GetBlock(1)
    e2e.checkEqual(e2e.childName(patch, 0), "zMax:patch", "the solid's patch")
    e2e.checkEqual(list(e2e.values(patch.GetBlock(0).GetCellData().GetArray("T"))[:, 0]), [201.0], "T on the patch")


e2e.run(main)
