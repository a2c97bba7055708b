"""File > Reload Files on a case that a running solver goes on writing: ParaView offers the reload for
the reader, the reload finds the new time directory and the new cloud, the user's selections are kept
by their names, and the animation reaches the new time.

    pvpython reload.py PLUGIN CAVITY_CASE
"""
import os
import shutil
import tempfile

import e2e


def main(plugin, cavity):
    work = tempfile.mkdtemp(prefix="vesk-reload-")
    try:
        caseDir = os.path.join(work, "cavity")
        shutil.copytree(cavity, caseDir, ignore=shutil.ignore_patterns("lagrangian"))
        checkReload(plugin, caseDir)
    finally:
        shutil.rmtree(work)


def checkReload(plugin, caseDir):
    from paraview import servermanager as sm
    from paraview import simple
    reader = e2e.openCase(plugin, caseDir)
    e2e.check(sm.vtkSMReaderReloadHelper().SupportsReload(reader.SMProxy), "ParaView offers no reload for the reader")
    e2e.checkEqual(list(reader.TimestepValues), [0.0, 0.5], "times before the solver writes on")
    e2e.check("lagrangian" not in reader.RegionStatus.Available, "a cloud before the solver made one")

    reader.RegionStatus = ["internalMesh", "movingWall - patch"]
    reader.VolFieldStatus = ["p"]
    reader.CacheMesh = 0
    reader.UpdatePipeline(0.5)

    # The solver writes the next time, with the first particles.
    newTime = os.path.join(caseDir, "0.7")
    shutil.copytree(os.path.join(caseDir, "0.5"), newTime)
    cloudDir = os.path.join(newTime, "lagrangian", "kinematicCloud")
    os.makedirs(cloudDir)
    with open(os.path.join(cloudDir, "positions"), "w") as f:
        f.write('VeskFile\n{\n    version 2.0;\n    format ascii;\n    class Cloud<basicKinematicParcel>;\n'
                '    location "0.7/lagrangian/kinematicCloud";\n    object positions;\n}\n'
                '2\n(\n(0.05 0.05 0.005) 0\n(0.06 0.05 0.005) 1\n)\n')

    e2e.check(simple.ReloadFiles(reader), "the reload failed")
    e2e.checkEqual(list(reader.TimestepValues), [0.0, 0.5, 0.7], "times after the reload")
    e2e.checkEqual(list(simple.GetTimeKeeper().TimestepValues), [0.0, 0.5, 0.7], "the time keeper's times")
    e2e.checkEqual(list(reader.RegionStatus), ["internalMesh", "movingWall - patch"], "regions kept by name")
    e2e.checkEqual(list(reader.VolFieldStatus), ["p"], "fields kept by name")
    e2e.checkEqual(reader.CacheMesh, 0, "switches kept")
    e2e.check("lagrangian" in reader.RegionStatus.Available, "the new cloud is listed after the reload")

    scene = simple.GetAnimationScene()
    scene.UpdateAnimationUsingDataTimeSteps()
    e2e.checkEqual(scene.EndTime, 0.7, "the animation's end")
    scene.GoToLast()
    time = simple.GetTimeKeeper().Time
    e2e.checkEqual(time, 0.7, "the animation's last time")
    reader.RegionStatus = ["internalMesh", "lagrangian"]
    reader.UpdatePipeline(time)
    output = sm.Fetch(reader)
    p = e2e.dataSet(output, "unzoned", "internalMesh").GetCellData().GetArray("p")
    e2e.check(p is not None and p.GetNumberOfTuples() == 4000, "p at the new time")
    e2e.checkEqual(e2e.dataSet(output, "lagrangian", "kinematicCloud").GetNumberOfPoints(), 2,
                   "the particles of the new time")

    # A time directory caught while the solver writes it: its p is cut short.
    writing = os.path.join(caseDir, "0.9")
    os.makedirs(writing)
    with open(os.path.join(caseDir, "0.5", "p")) as f:
        text = f.read()
    with open(os.path.join(writing, "p"), "w") as f:
        f.write(text[:len(text) // 2])
    shutil.copyfile(os.path.join(caseDir, "0.5", "U"), os.path.join(writing, "U"))
    e2e.check(simple.ReloadFiles(reader), "the second reload failed")
    errors = e2e.reportedErrors(reader)
    reader.VolFieldStatus = ["p", "U"]
    reader.UpdatePipeline(0.9)
    e2e.checkEqual(errors, [], "errors of a time being written")
    mesh = e2e.dataSet(sm.Fetch(reader), "unzoned", "internalMesh")
    e2e.check(mesh.GetCellData().GetArray("p") is None, "the cut p is left out")
    e2e.check(mesh.GetCellData().GetArray("U") is not None, "U of the time being written")


e2e.run(main)
