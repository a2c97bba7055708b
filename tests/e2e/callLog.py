"""The call log shows the client-server calls that ParaView makes on the reader: it starts empty in
each process, the switches and the file name are pushed once when the reader is made, the lists are
read entry by entry, and a changed selection is sent as one call per (name, status) pair.

    scripts/with-x-server.sh pvbatch callLog.py PLUGIN CAVITY_CASE     (log: $VESK_READER_CALL_LOG)
"""
import os
import re

import e2e

LEFT_OVER = "LeftOverFromAnEarlierRun - 2"
SWITCHES = ["UpdateGUI", "CacheMesh", "ExtrapolateWalls", "IncludeSets", "IncludeZones", "ShowPatchNames",
            "KeepPolyhedra", "CaseType"]


def runsOf(lines, line):
    """Lengths of the runs of consecutive copies of line."""
    runs, n = [], 0
    for current in lines + [None]:
        if current == line:
            n += 1
        elif n:
            runs.append(n)
            n = 0
    return runs


def checkListRead(lines, listName, count):
    start = lines.index("GetNumberOf%sArrays - 2" % listName)
    e2e.checkEqual(lines[start + 1:start + 1 + 2 * count],
                   ["Get%sArrayName - 3" % listName, "Get%sArrayStatus - 3" % listName] * count,
                   "reading the %s list of %d entries" % (listName, count))


def checkOpening(lines):
    e2e.check(LEFT_OVER not in lines, "the first call of the process empties the log")
    e2e.check(lines and all(re.fullmatch(r"[A-Za-z]+ - \d+", line) for line in lines),
              "every log line is 'method - argument count': %s" % lines)
    e2e.check(not any(line.startswith("NULL") for line in lines), "a call without a method name")
    firstGet = next(i for i, line in enumerate(lines) if line.startswith("Get"))
    e2e.checkEqual(sorted(lines[:firstGet]), sorted(["Set%s - 3" % s for s in SWITCHES + ["FileName"]]),
                   "the calls that make the reader, before the lists are read")
    # internalMesh, the cloud whose particles appear at a later time, two patches
    checkListRead(lines, "Region", 5)
    checkListRead(lines, "VolField", 2)
    for empty in ("PointField", "LagrangianField"):
        checkListRead(lines, empty, 0)


def checkSelecting(lines):
    e2e.check(runsOf(lines, "SetRegionArrayStatus - 4") and set(runsOf(lines, "SetRegionArrayStatus - 4")) == {5},
              "the region selection is sent as the 5 pairs of the list: %s" % lines)
    e2e.check(set(runsOf(lines, "SetVolFieldArrayStatus - 4")) == {2},
              "the field selection is sent as the 2 pairs of the list: %s" % lines)
    e2e.checkEqual(lines.count("SetShowPatchNames - 3"), 1, "the changed switch is pushed once")
    for untouched in ("SetPointFieldArrayStatus", "SetLagrangianFieldArrayStatus", "SetCacheMesh", "SetFileName"):
        e2e.check(not any(line.startswith(untouched) for line in lines), "%s was not changed" % untouched)


def main(plugin, caseDir):
    log = os.environ["VESK_READER_CALL_LOG"]
    with open(log, "w") as f:
        f.write(LEFT_OVER + "\n")

    reader = e2e.openCase(plugin, caseDir)
    from paraview import simple
    opening = e2e.logLines(log)
    checkOpening(opening)

    reader.RegionStatus = ["internalMesh", "fixedWalls - patch"]
    reader.VolFieldStatus = ["p"]
    reader.ShowPatchNames = 1
    view = simple.CreateView("RenderView")
    simple.Show(reader, view)
    simple.Render(view)
    checkSelecting(e2e.logLines(log)[len(opening):])

    # Without ParaView's application core (pvbatch) the patch names have no view to go to.
    labels = [a.GetInput() for a in e2e.textActors(view)]
    e2e.check("fixedWalls" not in labels, "pvbatch shows no patch names, got %s" % labels)


e2e.run(main)
