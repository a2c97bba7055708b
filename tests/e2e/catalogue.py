"""Opening a case lists its times, regions and fields through the reader's information properties;
the lists follow the switches, the enabled entries and the current time.

    pvpython catalogue.py PLUGIN CAVITY_CASE MIXED_CASE
"""
import e2e

PATCHES = ["movingWall - patch", "fixedWalls - patch", "frontAndBack - patch"]  # "baffle" has no faces
SETS = ["block - cellSet", "lidCentre - faceSet", "centreLine - pointSet"]
ZONES = ["lowerHalf - cellZone", "lidFaces - faceZone", "corner - pointZone"]


def disabled(names):
    return [(name, 0) for name in names]


def checkLists(reader, expected, when):
    for prop, entries in expected.items():
        e2e.checkEqual(e2e.infoList(reader, prop), entries, "%s %s" % (prop, when))


def checkCavity(plugin, caseDir):
    reader = e2e.openCase(plugin, caseDir)
    e2e.checkEqual(list(reader.TimestepValues), [0.0, 0.5], "TimestepValues")
    e2e.checkEqual(reader.GetPropertyValue("TimeRange"), [0.0, 0.5], "TimeRange")
    # The first pass catalogues the start time 0: the cloud, whose particles appear at 0.5, is listed
    # already; its fields are those of the current time, which has none.
    checkLists(reader, {"RegionArrayInfo": disabled(["internalMesh", "lagrangian"] + PATCHES),
                        "VolFieldArrayInfo": disabled(["p", "U"]),
                        "PointFieldArrayInfo": [],
                        "LagrangianFieldArrayInfo": []}, "at time 0")
    e2e.checkEqual(reader.RegionStatus.Available, ["internalMesh", "lagrangian"] + PATCHES,
                   "regions offered by RegionStatus")

    reader.IncludeSets = 1
    reader.IncludeZones = 1
    reader.RegionStatus = ["fixedWalls - patch", "lowerHalf - cellZone"]
    reader.VolFieldStatus = ["U"]
    reader.UpdatePipelineInformation()
    regions = disabled(["internalMesh", "lagrangian"] + PATCHES + SETS + ZONES)
    for enabled in ("fixedWalls - patch", "lowerHalf - cellZone"):
        regions[[name for name, _ in regions].index(enabled)] = (enabled, 1)
    checkLists(reader, {"RegionArrayInfo": regions, "VolFieldArrayInfo": [("p", 0), ("U", 1)]},
               "with sets and zones and two regions enabled")

    # A data pass at 0.5 moves the case to that time; the next information pass, here asked for with
    # the Update GUI toggle, finds the cloud's fields.
    reader.IncludeSets = 0
    reader.IncludeZones = 0
    reader.UpdatePipeline(0.5)
    reader.UpdateGUI = 1
    reader.UpdatePipelineInformation()
    checkLists(reader, {"RegionArrayInfo": disabled(["internalMesh", "lagrangian", "movingWall - patch"])
                        + [("fixedWalls - patch", 1), ("frontAndBack - patch", 0)],
                        "LagrangianFieldArrayInfo": disabled(["origId", "d"])},
               "at time 0.5 without sets and zones")


def checkMixed(plugin, caseDir):
    reader = e2e.openCase(plugin, caseDir)
    e2e.checkEqual(reader.TimestepValues, 0.0, "TimestepValues of a case with one time")
    e2e.checkEqual(reader.GetPropertyValue("TimeRange"), [0.0, 0.0], "TimeRange of a case with one time")
    # One class after the other: scalar, spherical tensor, symmetric tensor, tensor.
    checkLists(reader, {"RegionArrayInfo": disabled(["internalMesh", "walls - patch"]),
                        "VolFieldArrayInfo": disabled(["cellNo", "iso", "sigma", "grad"]),
                        "PointFieldArrayInfo": disabled(["pointPos"])}, "of the mixed-cell case")


def main(plugin, cavity, mixed):
    checkCavity(plugin, cavity)
    checkMixed(plugin, mixed)


e2e.run(main)
