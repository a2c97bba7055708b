# The main job, run by pvbatch: opens a case through the reader plugin, loads the internal mesh with
# the fields p and U at the case's last time, prints the block tree of the output and saves a picture
# of the internal mesh coloured by p.
#
#     pvbatch sample-job.py PLUGIN CASE_DIR PICTURE.png
import os
import sys
import traceback


def arrayList(fieldData):
    return ", ".join("%s (%d)" % (fieldData.GetArrayName(i), fieldData.GetArray(i).GetNumberOfComponents())
                     for i in range(fieldData.GetNumberOfArrays())) or "none"


def printTree(block, name, indent=""):
    if block is None:
        print("%s%s: empty" % (indent, name))
    elif block.IsA("vtkMultiBlockDataSet"):
        print("%s%s: %s, %d blocks" % (indent, name, block.GetClassName(), block.GetNumberOfBlocks()))
        for i in range(block.GetNumberOfBlocks()):
            childName = block.GetMetaData(i).Get(block.NAME()) if block.HasMetaData(i) else None
            printTree(block.GetBlock(i), "[%d] %s" % (i, childName or "(unnamed)"), indent + "  ")
    else:
        print("%s%s: %s, %d points, %d cells" % (indent, name, block.GetClassName(),
                                                 block.GetNumberOfPoints(), block.GetNumberOfCells()))
        print("%s    cell data: %s" % (indent, arrayList(block.GetCellData())))
        print("%s    point data: %s" % (indent, arrayList(block.GetPointData())))


def require(names, available, what):
    missing = [n for n in names if n not in available]
    if missing:
        raise RuntimeError("the case has no %s %s (it has: %s)" % (what, ", ".join(missing), ", ".join(available)))


def main(plugin, caseDir, picture):
    from paraview import servermanager, simple

    # Loading adds the reader's constructor to paraview.simple.
    simple.LoadPlugin(plugin)
    reader = simple.PV3VeskReader(FileName=os.path.join(caseDir, "case.vesk"))
    reader.UpdatePipelineInformation()

    times = list(reader.TimestepValues or [])
    if not times:
        raise RuntimeError("the case %s has no time directories" % caseDir)
    require(["internalMesh"], reader.RegionStatus.Available, "region")
    require(["p", "U"], reader.VolFieldStatus.Available, "volume fields")
    reader.RegionStatus = ["internalMesh"]
    reader.VolFieldStatus = ["p", "U"]
    reader.UpdatePipeline(times[-1])

    print("%s at time %g" % (caseDir, times[-1]))
    printTree(servermanager.Fetch(reader), "output")
    sys.stdout.flush()

    view = simple.CreateView("RenderView")
    view.ViewSize = [1024, 768]
    view.ViewTime = times[-1]
    view.OrientationAxesVisibility = 1
    display = simple.Show(reader, view)
    simple.ColorBy(display, ("CELLS", "p"))
    display.RescaleTransferFunctionToDataRange(True, False)
    colours = simple.GetColorTransferFunction("p")
    bar = simple.GetScalarBar(colours, view)
    bar.Title = "p"
    bar.ComponentTitle = ""
    bar.HorizontalTitle = 1
    bar.WindowLocation = "Any Location"
    bar.Position = [0.86, 0.15]
    bar.ScalarBarLength = 0.7
    bar.Visibility = 1

    # The cavity is a thin slab in z: look at it from above, the lid (y max) at the top.
    bounds = reader.GetDataInformation().GetBounds()
    centre = [(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2]
    view.CameraFocalPoint = centre
    view.CameraPosition = [centre[0], centre[1], bounds[5] + 4 * (bounds[3] - bounds[2])]
    view.CameraViewUp = [0, 1, 0]
    view.ResetCamera(False)
    view.CameraParallelScale = 0.6 * (bounds[3] - bounds[2])
    view.CameraParallelProjection = 1

    simple.SaveScreenshot(picture, view, ImageResolution=[1024, 768])
    print("saved %s" % picture)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.stderr.write("usage: pvbatch sample-job.py PLUGIN CASE_DIR PICTURE.png\n")
        sys.stderr.flush()
        os._exit(2)
    try:
        main(*sys.argv[1:])
    except Exception:
        traceback.print_exc()
        sys.stdout.flush()
        sys.stderr.flush()
        # pvbatch can hang or report success after an uncaught exception; end the process here.
        os._exit(1)
    sys.stdout.flush()
