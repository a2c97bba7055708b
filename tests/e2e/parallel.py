"""Under mpirun -np 2 pvbatch: the plugin loads on both ranks, the reader updates without error, the
first rank's piece is the selected output and the second rank's is empty, and both ranks' call logs
show that their own reader was made and driven.

    mpirun -np 1 -x VESK_READER_CALL_LOG=LOG0 pvbatch parallel.py PLUGIN CAVITY_CASE LOG0 LOG1 :
           -np 1 -x VESK_READER_CALL_LOG=LOG1 pvbatch parallel.py PLUGIN CAVITY_CASE LOG0 LOG1

Only the first rank runs the script; the second serves it. The script ends normally when it passes,
so that pvbatch shuts the second rank down and mpirun reports success.
"""
import e2e
from e2e import DataSet


def main(plugin, caseDir, log0, log1):
    from paraview import servermanager as sm
    pm = sm.vtkProcessModule.GetProcessModule()
    e2e.checkEqual(pm.GetNumberOfLocalPartitions(), 2, "number of pvbatch ranks")

    reader = e2e.openCase(plugin, caseDir)
    errors = e2e.reportedErrors(reader)
    reader.RegionStatus = ["internalMesh", "movingWall - patch"]
    reader.VolFieldStatus = ["p"]
    reader.UpdatePipeline(0.5)
    e2e.checkEqual(errors, [], "errors of the first rank's reader")

    selected = [("unzoned", [DataSet("internalMesh", "vtkUnstructuredGrid", 4851, 4000, [("p", 1)], [("p", 1)])]),
                ("patches", [DataSet("movingWall:patch", "vtkPolyData", 231, 200, [("p", 1)], [("p", 1)])])]
    e2e.checkEqual(e2e.blockTree(sm.Fetch(reader, 0)), selected, "the first rank's piece")
    # The case is read on the first rank only: the second one's piece is empty, not a repeat of it.
    e2e.checkEqual(e2e.blockTree(sm.Fetch(reader, 1)), [], "the second rank's piece")

    for rank, log in enumerate((log0, log1)):
        lines = e2e.logLines(log)
        for call in ("SetFileName - 3", "SetRegionArrayStatus - 4", "SetVolFieldArrayStatus - 4"):
            e2e.check(call in lines, "rank %d's call log has no %s: %s" % (rank, call, lines))


e2e.run(main)
