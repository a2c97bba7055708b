"""vesk2vtk end to end on the sample case: the files it writes, read back with VTK's XML reader,
equal the reader's output for the same choices, value for value; --list shows what the reader
lists; all times make a series; a terminal gets a progress line; wrong arguments and a missing case
end with a clear message and a non-zero status; nothing is written into the case.

    pvpython vesk2vtk.py PLUGIN VESK2VTK CASE
"""
import json
import os
import pty
import shutil
import subprocess
import tempfile

import numpy

import e2e


def run(vesk2vtk, *args, **kwargs):
    return subprocess.run([vesk2vtk] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=40, **kwargs)


def succeeded(job, what):
    e2e.checkEqual(job.returncode, 0, "exit status of %s; its errors:\n%s" % (what, job.stderr))
    return job


def caseSnapshot(caseDir):
    state = []
    for root, dirs, files in os.walk(caseDir):
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            info = os.stat(path)
            state.append((os.path.relpath(path, caseDir), info.st_size, info.st_mtime_ns))
    return sorted(state)


def readBack(path):
    from vtkmodules.vtkIOXML import vtkXMLMultiBlockDataReader
    reader = vtkXMLMultiBlockDataReader()
    reader.SetFileName(path)
    reader.Update()
    return reader.GetOutput()


def readerOutput(plugin, caseDir, time, regions, fields, **switches):
    """The reader's output as ParaView makes it: lists refreshed at the time, then the choices."""
    from paraview import servermanager as sm, simple
    reader = e2e.openCase(plugin, caseDir, **switches)
    reader.UpdatePipeline(time)
    reader.GetClientSideObject().Modified()
    reader.UpdatePipelineInformation()
    reader.RegionStatus = regions or reader.RegionStatus.Available
    for name in ("VolFieldStatus", "PointFieldStatus", "LagrangianFieldStatus"):
        available = reader.GetProperty(name).Available
        setattr(reader, name, [f for f in available if fields is None or f in fields])
    reader.UpdatePipeline(time)
    output = sm.Fetch(reader)
    simple.Delete(reader)
    return output


def cellLists(ds):
    from vtkmodules.util.numpy_support import vtk_to_numpy
    if ds.IsA("vtkUnstructuredGrid"):
        cells = [ds.GetCells()]
        types = [vtk_to_numpy(ds.GetCellTypesArray())]
    else:
        cells = [ds.GetVerts(), ds.GetLines(), ds.GetPolys(), ds.GetStrips()]
        types = []
    return [vtk_to_numpy(c.GetConnectivityArray()) for c in cells] \
        + [vtk_to_numpy(c.GetOffsetsArray()) for c in cells] + types


def checkSameData(written, expected, what):
    e2e.checkEqual(e2e.blockTree(written), e2e.blockTree(expected), "block tree of %s" % what)
    from vtkmodules.util.numpy_support import vtk_to_numpy
    for b in range(expected.GetNumberOfBlocks()):
        block = expected.GetBlock(b)
        for d in range(block.GetNumberOfBlocks() if block else 0):
            mine, theirs = block.GetBlock(d), written.GetBlock(b).GetBlock(d)
            name = "%s, data set %s" % (what, e2e.childName(block, d))
            e2e.check(numpy.array_equal(vtk_to_numpy(mine.GetPoints().GetData()),
                                        vtk_to_numpy(theirs.GetPoints().GetData())), "points of " + name)
            e2e.check(all(numpy.array_equal(x, y) for x, y in zip(cellLists(mine), cellLists(theirs))),
                      "cells of " + name)
            for data in ("GetCellData", "GetPointData"):
                for i in range(getattr(mine, data)().GetNumberOfArrays()):
                    array = getattr(mine, data)().GetArray(i)
                    copy = getattr(theirs, data)().GetArray(array.GetName())
                    e2e.check(copy is not None and copy.GetDataType() == array.GetDataType(),
                              "array %s of %s" % (array.GetName(), name))
                    e2e.check(numpy.array_equal(e2e.values(array), e2e.values(copy)),
                              "values of %s on %s" % (array.GetName(), name))


def firstPiece(vtm):
    pieces = os.path.splitext(vtm)[0]
    with open(os.path.join(pieces, sorted(os.listdir(pieces))[0]), "rb") as f:
        return f.read()


def checkConversions(plugin, vesk2vtk, caseDir, out):
    everything = os.path.join(out, "everything.vtm")
    succeeded(run(vesk2vtk, "--time", "0.5", "--regions", "all", "--zones", "--sets", caseDir, everything),
              "a conversion of everything")
    e2e.check(os.path.isdir(os.path.join(out, "everything")), "no directory of pieces beside the .vtm")
    with open(everything, "rb") as f:
        head = f.read(200)
    e2e.check(b'type="vtkMultiBlockDataSet"' in head, "not a multi-block file: %r" % head)
    e2e.check(b'format="binary"' in firstPiece(everything) and b'AppendedData' not in firstPiece(everything),
              "pieces do not hold their data as binary inside their elements")
    checkSameData(readBack(everything), readerOutput(plugin, caseDir, 0.5, None, None, IncludeZones=1, IncludeSets=1),
                  "everything at 0.5")

    # Raw appended data: ParaView 5.11 reads it only where its XML library does not defer
    # reparsing, so the pieces are checked for their form alone.
    appended = os.path.join(out, "appended.vtm")
    succeeded(run(vesk2vtk, "--appended", caseDir, appended), "an appended conversion")
    e2e.check(b'format="appended"' in firstPiece(appended) and b'encoding="raw"' in firstPiece(appended),
              "pieces are not raw appended")

    # The defaults: the internal mesh with all fields at the latest time.
    default = os.path.join(out, "default.vtm")
    job = succeeded(run(vesk2vtk, caseDir, default), "the default conversion")
    e2e.checkEqual(job.stdout, "wrote %s (time 0.5)\n" % default, "what the default conversion prints")
    checkSameData(readBack(default), readerOutput(plugin, caseDir, 0.5, ["internalMesh"], None), "the defaults")

    # Names alone, a field, the walls extrapolated, the first time by its directory name.
    walls = os.path.join(out, "walls.vtm")
    succeeded(run(vesk2vtk, "-t", "0", "-r", "movingWall,fixedWalls - patch", "-f", "U", "-w", caseDir, walls),
              "a conversion of the walls")
    checkSameData(readBack(walls), readerOutput(plugin, caseDir, 0, ["movingWall - patch", "fixedWalls - patch"],
                                                ["U"], ExtrapolateWalls=1), "the walls")

    series = os.path.join(out, "cavity.vtm")
    job = succeeded(run(vesk2vtk, "--time=all", "--fields=none", caseDir, series), "a conversion of all times")
    with open(series + ".series") as f:
        e2e.checkEqual(json.load(f), {"file-series-version": "1.0",
                                      "files": [{"name": "cavity_0.vtm", "time": 0},
                                                {"name": "cavity_0.5.vtm", "time": 0.5}]}, "the series file")
    for name in ("cavity_0.vtm", "cavity_0.5.vtm"):
        e2e.check(os.path.exists(os.path.join(out, name)), "no %s" % name)
    e2e.check(not os.path.exists(series), "a file of no time")

    # The cavity's mesh does not move: it is read once for all times.
    traced = succeeded(run(vesk2vtk, "--time=all", caseDir, series,
                           env=dict(os.environ, VESK_DEBUG_SWITCHES="vtkPV3Vesk=1")), "a traced conversion")
    e2e.checkEqual(traced.stderr.count("Creating Vesk mesh"), 1, "mesh reads for two times")


def checkList(vesk2vtk, caseDir):
    job = succeeded(run(vesk2vtk, "--list", "--zones", caseDir), "--list")
    e2e.checkEqual(job.stdout.splitlines(), [
        "Case: %s" % os.path.abspath(caseDir),
        "Times: 0 0.5",
        "Regions at time 0.5:",
        "  internalMesh", "  lagrangian", "  movingWall - patch", "  fixedWalls - patch", "  frontAndBack - patch",
        "  lowerHalf - cellZone", "  lidFaces - faceZone", "  corner - pointZone",
        "Volume fields at time 0.5: p U",
        "Point fields at time 0.5: (none)",
        "Particle fields at time 0.5: origId d"], "what --list prints")
    # The fields are those of the time asked for: the cloud has none at 0.
    job = succeeded(run(vesk2vtk, "--list", "--time", "0", caseDir), "--list at time 0")
    e2e.check("Particle fields at time 0: (none)" in job.stdout.splitlines(),
              "particle fields listed at a time that has none:\n%s" % job.stdout)


def checkProgressLine(vesk2vtk, caseDir, out):
    # On a terminal the standard error shows the steps on one line, rewritten in place.
    master, slave = pty.openpty()
    job = subprocess.run([vesk2vtk, caseDir, os.path.join(out, "tty.vtm")], stdout=subprocess.PIPE,
                         stderr=slave, timeout=40)
    os.close(slave)
    shown = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    os.close(master)
    e2e.checkEqual(job.returncode, 0, "exit status on a terminal")
    e2e.check(b"\rtime 0.5   0% Reading the mesh" in shown and b"% Reading the field U" in shown,
              "no progress line on the terminal: %r" % shown[:400])

    job = succeeded(run(vesk2vtk, caseDir, os.path.join(out, "pipe.vtm")), "a conversion into a pipe")
    e2e.check("\r" not in job.stderr, "a progress line where there is no terminal: %r" % job.stderr)


def checkFailures(vesk2vtk, caseDir, out):
    missing = os.path.join(out, "no-such-case")
    for args, status, message in [
            ([], 2, "vesk2vtk: no case directory given"),
            ([caseDir], 2, "vesk2vtk: no output file given"),
            (["--bogus", caseDir, "x.vtm"], 2, "vesk2vtk: unknown option --bogus"),
            (["--time"], 2, "vesk2vtk: --time needs a value"),
            ([caseDir, "x.vtu"], 2, "does not end in .vtm"),
            ([caseDir, "a.vtm", "b.vtm"], 2, "too many arguments, from 'b.vtm' on"),
            (["--regions", "internalMesh,", caseDir, "x.vtm"], 2, "an empty name in --regions"),
            ([missing, os.path.join(out, "x.vtm")], 1,
             "vesk2vtk: error: Cannot open the case %s: there is no such directory" % missing),
            (["--time", "7", caseDir, os.path.join(out, "x.vtm")], 1,
             "vesk2vtk: error: the case has no time 7 (its times: 0 0.5)"),
            (["--regions", "inlet", caseDir, os.path.join(out, "x.vtm")], 1,
             "vesk2vtk: error: the case has no region inlet at time 0.5"),
            (["--fields", "T", caseDir, os.path.join(out, "x.vtm")], 1,
             "vesk2vtk: error: the case has no field T at time 0.5"),
            ([caseDir, os.path.join(caseDir, "out.vtm")], 1, "writes nothing into a case"),
            ([caseDir, os.path.join(out, "no-dir", "x.vtm")], 1, "there is no directory")]:
        job = run(vesk2vtk, *args, cwd=out)
        e2e.checkEqual(job.returncode, status, "exit status of vesk2vtk %s; errors: %s" % (args, job.stderr))
        e2e.check(message in job.stderr, "vesk2vtk %s: expected %r in\n%s" % (args, message, job.stderr))
        e2e.check(not os.path.exists(os.path.join(out, "x.vtm")), "a file written by a failed run")
    usage = run(vesk2vtk, "--help")
    e2e.checkEqual((usage.returncode, usage.stdout.splitlines()[0]),
                   (0, "Usage: vesk2vtk [OPTION]... CASE OUTPUT.vtm"), "the help")


def main(plugin, vesk2vtk, caseDir):
    before = caseSnapshot(caseDir)
    out = tempfile.mkdtemp(prefix="e2e-vesk2vtk-")
    try:
        checkList(vesk2vtk, caseDir)
        checkConversions(plugin, vesk2vtk, caseDir, out)
        checkProgressLine(vesk2vtk, caseDir, out)
        checkFailures(vesk2vtk, caseDir, out)
    finally:
        shutil.rmtree(out)
    e2e.checkEqual(caseSnapshot(caseDir), before, "the case after the conversions")


e2e.run(main)
