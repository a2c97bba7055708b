"""In the paraview GUI, as a user meets the reader: File > Open's reader factory picks it for a .vesk
file; with two render views every view that shows the reader has one set of patch-name labels,
switched off and on, hidden and shown per view, and taken away with the source; a new file name
in another directory opens that case, a missing one is one error and a correction recovers; the
data pass reports its progress.

    VESK_E2E_CASE=CAVITY VESK_E2E_SECOND_CASE=OTHER PV_PLUGIN_PATH=PLUGIN_DIR
        scripts/with-x-server.sh paraview --dr --script=guiViews.py --exit

paraview passes no arguments to the script, hence the environment variables.
"""
import os

import e2e

LABELLED = ["internalMesh", "movingWall - patch", "fixedWalls - patch"]
# The lid is one flat piece, the fixed walls three.
N_LABELS = 4


def times(reader):
    reader.UpdatePipelineInformation()
    prop = reader.SMProxy.GetProperty("TimestepValues")
    return [prop.GetElement(i) for i in range(prop.GetNumberOfElements())]


def counts(views):
    return [len(e2e.textActors(view)) for view in views]


def newView():
    # A view that is in no layout has no window in the GUI, and does not render.
    from paraview import simple
    view = simple.CreateView("RenderView")
    simple.AssignViewToLayout(view)
    return view


def renderAll(views):
    from paraview import simple
    for view in views:
        simple.Render(view)


def openThroughTheFactory(caseDir):
    from paraview import simple
    reader = simple.OpenDataFile(os.path.join(caseDir, "case.vesk"))
    e2e.check(reader is not None, "OpenDataFile found no reader for case.vesk")
    e2e.checkEqual(reader.GetXMLName(), "PV3VeskReader", "the reader OpenDataFile picks")
    e2e.checkEqual(times(reader), [0.0, 0.5], "times of the opened case")
    return reader


def checkLabelsPerView(reader):
    from paraview import simple
    views = [newView(), newView()]
    reader.RegionStatus = LABELLED
    for view in views:
        simple.Show(reader, view)
    renderAll(views)
    e2e.checkEqual(counts(views), [0, 0], "labels before the switch is on")

    for switch, expected in [(1, N_LABELS), (0, 0), (1, N_LABELS), (1, N_LABELS)]:
        reader.ShowPatchNames = switch
        renderAll(views)
        e2e.checkEqual(counts(views), [expected, expected], "labels per view with the switch %d" % switch)

    simple.Hide(reader, views[1])
    renderAll(views)
    e2e.checkEqual(counts(views), [N_LABELS, 0], "labels with the reader hidden in the second view")
    simple.Show(reader, views[1])
    renderAll(views)
    e2e.checkEqual(counts(views), [N_LABELS, N_LABELS], "labels with the reader shown again")

    # A view opened later gets its labels once it shows the reader.
    third = newView()
    simple.Render(third)
    e2e.checkEqual(counts([third]), [0], "labels in a view that does not show the reader")
    simple.Show(reader, third)
    simple.Render(third)
    views.append(third)
    e2e.checkEqual(counts(views), [N_LABELS] * 3, "labels with a third view")

    # Deselecting a patch changes every view's labels alike.
    reader.RegionStatus = ["internalMesh", "movingWall - patch"]
    renderAll(views)
    e2e.checkEqual(counts(views), [1, 1, 1], "labels of the lid alone")
    reader.RegionStatus = LABELLED
    renderAll(views)
    return views


def checkDelete(reader, views):
    from paraview import simple
    e2e.checkEqual(counts(views), [N_LABELS] * len(views), "labels before the source goes")
    simple.Delete(reader)
    renderAll(views)
    e2e.checkEqual(counts(views), [0] * len(views), "labels after deleting the source")


def checkProgress(reader):
    from paraview import simple
    seen = []

    def onProgress(algorithm, event):
        seen.append((round(algorithm.GetProgress(), 6), algorithm.GetProgressText()))

    reader.GetClientSideObject().AddObserver("ProgressEvent", onProgress)
    reader.VolFieldStatus = ["p", "U"]
    reader.UpdatePipeline(0.5)
    progress = [p for p, _ in seen]
    e2e.check(len(progress) >= 7, "progress events of a data pass: %s" % seen)
    e2e.checkEqual(progress, sorted(progress), "progress never goes back")
    e2e.checkEqual((progress[0], progress[-1]), (0.0, 1.0), "progress from start to end")
    texts = [t for _, t in seen]
    for text in ["Reading the mesh", "Converting the patches", "Reading the field p", "Reading the field U"]:
        e2e.check(text in texts, "no progress step %r among %s" % (text, texts))


def checkFileNameChanges(reader, views, caseDir, secondCase):
    from paraview import servermanager as sm, simple
    errors = e2e.reportedErrors(reader)
    e2e.checkEqual(counts(views), [N_LABELS] * len(views), "labels before the file name changes")

    # A file that does not exist names its directory all the same.
    reader.FileName = os.path.join(secondCase, "not-there-yet.vesk")
    reader.UpdatePipelineInformation()
    regions = e2e.infoList(reader, "RegionArrayInfo")
    e2e.check(("walls - patch", 0) in regions and ("internalMesh", 1) in regions,
              "regions of the second case, internalMesh kept: %s" % regions)
    e2e.checkEqual(times(reader), [0.0], "times of the second case")
    renderAll(views)
    e2e.checkEqual(counts(views), [0] * len(views), "labels of patches the second case lacks")
    e2e.checkEqual(reader.GetDataInformation().GetNumberOfCells() > 0, True, "the second case's mesh")
    e2e.checkEqual(errors, [], "errors of the second case")

    reader.RegionStatus = ["internalMesh", "walls - patch"]
    renderAll(views)
    secondCells = reader.GetDataInformation().GetNumberOfCells()

    # A mistyped name: one error naming the directory, nothing shown, the choices kept for the
    # name that corrects it.
    missing = os.path.join(os.path.dirname(secondCase), "no-such-case")
    reader.FileName = os.path.join(missing, "case.vesk")
    renderAll(views)
    e2e.checkEqual(len(errors), 1, "errors of a missing case: %s" % errors)
    e2e.check("Cannot open the case %s: there is no such directory" % missing in errors[0],
              "the error names the directory: %s" % errors[0])
    e2e.checkEqual(reader.GetDataInformation().GetNumberOfCells(), 0, "cells shown for a missing case")
    e2e.checkEqual(times(reader), [], "times of a missing case")

    reader.FileName = os.path.join(secondCase, "case.vesk")
    renderAll(views)
    e2e.checkEqual(len(errors), 1, "errors after the correction: %s" % errors)
    e2e.checkEqual([r for r in e2e.infoList(reader, "RegionArrayInfo") if r[1]],
                   [("internalMesh", 1), ("walls - patch", 1)], "the choices kept through the mistyped name")
    e2e.checkEqual(reader.GetDataInformation().GetNumberOfCells(), secondCells, "cells of the corrected case")

    reader.FileName = os.path.join(caseDir, "case.vesk")
    reader.RegionStatus = LABELLED
    renderAll(views)
    e2e.checkEqual(reader.GetDataInformation().GetNumberOfCells(), 4000 + 200 + 600, "cells of the first case")
    e2e.checkEqual(counts(views), [N_LABELS] * len(views), "labels of the first case again")
    e2e.checkEqual(errors, [errors[0]], "no further errors")


def main(caseDir, secondCase):
    from paraview import simple
    e2e.check(hasattr(simple, "PV3VeskReader"), "the GUI did not load the plugin's reader")
    reader = openThroughTheFactory(caseDir)
    checkProgress(reader)
    views = checkLabelsPerView(reader)
    checkFileNameChanges(reader, views, caseDir, secondCase)
    checkDelete(reader, views)


e2e.run(main, [os.environ["VESK_E2E_CASE"], os.environ["VESK_E2E_SECOND_CASE"]])
