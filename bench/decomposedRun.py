"""The data pass of a decomposed case under mpirun -np N pvbatch: the internal mesh with the fields p
and U, read by every rank from its share of the processor directories, with the exchange at the
interfaces. Prints the best of a few passes (the last rank to finish ends each pass, since every
rank takes part in the exchange at its end).

    mpirun -np N pvbatch decomposedRun.py PLUGIN CASE [THREADS]
"""
import os
import sys
import time

from paraview import simple

plugin, case = sys.argv[1], sys.argv[2]
simple.LoadPlugin(plugin)
reader = simple.PV3VeskReader(FileName=os.path.join(case, "case.vesk"), CaseType="Decomposed", CacheMesh=0)
reader.RegionStatus = ["internalMesh"]
reader.VolFieldStatus = ["p", "U"]
best = float("inf")
for i in range(4):
    reader.ExtrapolateWalls = i % 2  # a change, so that every pass reads the case anew
    start = time.time()
    reader.UpdatePipeline()
    best = min(best, time.time() - start)
print("data pass of %s on %d ranks: %.0f ms" % (case, simple.servermanager.vtkProcessModule.GetProcessModule()
                                                .GetNumberOfLocalPartitions(), 1000 * best), flush=True)
os._exit(0)
