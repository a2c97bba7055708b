"""In the paraview GUI, which loads the plugin itself: the reader shows the names of the selected
patches in the render view, one red label per flat piece of a patch at the piece's centre, follows
the patch selection and removes the labels when the switch goes off.

    VESK_E2E_CASE=CAVITY_CASE scripts/with-x-server.sh paraview --dr --plugin-search-paths=PLUGIN_DIR
        --plugins=libPV3VeskReader_SM --script=gui.py --exit

paraview passes no arguments to the script, hence the environment variable.
"""
import os

import e2e

# The cavity spans [0, 0.1] x [0, 0.1] x [0, 0.01]; each label sits at the mean of its piece's face centres.
LID = ("movingWall", (0.05, 0.1, 0.005))
WALLS = [("fixedWalls", (0, 0.05, 0.005)), ("fixedWalls", (0.1, 0.05, 0.005)), ("fixedWalls", (0.05, 0, 0.005))]
FRONT_AND_BACK = [("frontAndBack", (0.05, 0.05, 0)), ("frontAndBack", (0.05, 0.05, 0.01))]


def shown(view):
    return sorted((a.GetInput(), tuple(round(x, 6) for x in a.GetPositionCoordinate().GetValue()))
                  for a in e2e.textActors(view))


def main(caseDir):
    from paraview import simple
    e2e.check(hasattr(simple, "PV3VeskReader"), "the GUI did not load the plugin's reader")
    reader = simple.PV3VeskReader(FileName=os.path.join(caseDir, "case.vesk"))
    reader.RegionStatus = ["internalMesh", "movingWall - patch", "fixedWalls - patch", "frontAndBack - patch"]
    reader.ShowPatchNames = 1
    view = simple.GetActiveViewOrCreate("RenderView")
    simple.Show(reader, view)
    simple.Render(view)
    e2e.checkEqual(shown(view), sorted([LID] + WALLS + FRONT_AND_BACK), "labels of three selected patches")
    for actor in e2e.textActors(view):
        text = actor.GetTextProperty()
        e2e.checkEqual((actor.GetPositionCoordinate().GetCoordinateSystemAsString(), text.GetColor(),
                        text.GetFontSize(), text.GetFontFamilyAsString(), text.GetJustificationAsString(),
                        text.GetBold(), text.GetShadow()),
                       ("World", (1.0, 0.0, 0.0), 12, "Arial", "Centered", 0, 0), "look of the label %s" % actor.GetInput())

    reader.RegionStatus = ["internalMesh", "movingWall - patch"]
    simple.Render(view)
    e2e.checkEqual(shown(view), [LID], "labels after deselecting two patches")

    reader.ShowPatchNames = 0
    simple.Render(view)
    e2e.checkEqual(shown(view), [], "labels with the switch off")


e2e.run(main, [os.environ["VESK_E2E_CASE"]])
