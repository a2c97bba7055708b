"""The main job end to end: scripts/run-sample.sh (the plugin of $VESK_BUILD_DIR on the bundled
cavity) prints the output's block tree and saves a picture of the internal mesh coloured by p, the
picture that the user's guide shows.

    pvpython sampleJob.py RUN_SAMPLE_SH PICTURE.png GUIDE_PICTURE.png
"""
import os
import subprocess

import numpy

import e2e

TREE = """output: vtkMultiBlockDataSet, 1 blocks
  [0] unzoned: vtkMultiBlockDataSet, 1 blocks
    [0] internalMesh: vtkUnstructuredGrid, 4851 points, 4000 cells
        cell data: p (1), U (3)
        point data: p (1), U (3)
"""


def picture(path):
    from vtkmodules.vtkIOImage import vtkPNGReader
    from vtkmodules.util.numpy_support import vtk_to_numpy
    reader = vtkPNGReader()
    reader.SetFileName(path)
    reader.Update()
    image = reader.GetOutput()
    width, height, _ = image.GetDimensions()
    return width, height, vtk_to_numpy(image.GetPointData().GetScalars())[:, :3].astype(int)


def main(runSample, picturePath, guidePicturePath):
    if os.path.exists(picturePath):
        os.remove(picturePath)
    job = subprocess.run([runSample, picturePath], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         timeout=50)
    e2e.checkEqual(job.returncode, 0, "exit status of the job; its output:\n%s" % job.stdout)
    e2e.check(TREE in job.stdout, "the job prints the block tree\n%s\ngot:\n%s" % (TREE, job.stdout))

    e2e.check(os.path.exists(picturePath), "the job wrote no picture")
    width, height, rgb = picture(picturePath)
    e2e.checkEqual((width, height), (1024, 768), "picture size")
    # The cavity fills most of the picture with the colours of the p range, from blue (low, in the
    # vortex core) to red (high, under the lid), beside the plain background.
    background = numpy.all(rgb == rgb[0], axis=1).mean()
    e2e.check(background < 0.6, "%.0f%% of the picture is background" % (100 * background))
    e2e.check(len(numpy.unique(rgb, axis=0)) > 100, "the picture has few colours")
    blue = ((rgb[:, 2] > 150) & (rgb[:, 0] < 100)).mean()
    red = ((rgb[:, 0] > 150) & (rgb[:, 2] < 100)).mean()
    e2e.check(blue > 0.01 and red > 0.01, "the colour map's ends are missing: %.3f blue, %.3f red" % (blue, red))

    # The guide's picture is this one (remade with run-sample.sh docs/cavity-p.png when it changes).
    guideWidth, guideHeight, guideRgb = picture(guidePicturePath)
    e2e.checkEqual((guideWidth, guideHeight), (width, height), "size of the guide's picture")
    difference = numpy.abs(guideRgb - rgb).mean()
    e2e.check(difference < 1.0, "the guide's picture differs from the job's by %.2f per channel" % difference)


e2e.run(main)
