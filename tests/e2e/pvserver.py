"""A pvpython client of a real parallel server, mpirun -np 2 pvserver, with the plugin loaded on both
sides: the decomposed case read on the server's two ranks gives each rank its half of the processor
directories, which together are the reconstructed case's cells with their values.

    pvpython pvserver.py PLUGIN MPIRUN PVSERVER CASES
"""
import os
import socket
import subprocess
import tempfile
import time

import e2e

N_RANKS = 2


def freePort():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def startServer(mpirun, pvserver, port, log):
    """The server, once it accepts connections. Its output goes to a file, which it never waits
    for as it would for a full pipe."""
    # Not a part of pvpython's own MPI run (its variables would make mpirun refuse), and
    # line-buffered, or its "Accepting connection" would wait in a buffer.
    environment = {k: v for k, v in os.environ.items()
                   if not k.startswith(("OMPI_", "PMIX_", "OPAL_")) or k.startswith("OMPI_ALLOW_RUN_AS_ROOT")}
    server = subprocess.Popen([mpirun, "--allow-run-as-root", "--oversubscribe", "-np", str(N_RANKS),
                               "stdbuf", "-oL", pvserver, "--server-port=%d" % port],
                              stdout=log, stderr=subprocess.STDOUT, env=environment)
    deadline = time.time() + 60
    while True:
        log.seek(0)
        said = log.read().decode(errors="replace")
        if "Accepting connection" in said:
            return server
        e2e.check(time.time() < deadline and server.poll() is None,
                  "pvserver did not start (%s): %s" % (server.poll(), said))
        time.sleep(0.2)


def main(plugin, mpirun, pvserver, cases):
    from paraview import simple
    from paraview import servermanager as sm
    port = freePort()
    started = time.time()
    log = tempfile.TemporaryFile()
    server = startServer(mpirun, pvserver, port, log)
    e2e.say("server started after %.1f s" % (time.time() - started))
    try:
        simple.Connect("127.0.0.1", port)
        simple.LoadPlugin(plugin, remote=True, ns=globals())
        simple.LoadPlugin(plugin, remote=False)
        caseDir = os.path.join(cases, "parallel")
        readers = {}
        for caseType in ("Reconstructed", "Decomposed"):
            reader = simple.PV3VeskReader(FileName=os.path.join(caseDir, "case.vesk"), CaseType=caseType)
            reader.RegionStatus = ["internalMesh"]
            reader.VolFieldStatus = ["p"]
            reader.UpdatePipeline(0.5)
            readers[caseType] = reader

        # A reconstructed case is read on the first rank, a decomposed one on both.
        whole = e2e.dataSet(sm.Fetch(readers["Reconstructed"], 0), "unzoned", "internalMesh")
        wholeP = [v[0] for v in e2e.values(whole.GetCellData().GetArray("p"))]
        pieceP = []
        for rank in range(N_RANKS):
            mesh = e2e.dataSet(sm.Fetch(readers["Decomposed"], rank), "unzoned", "internalMesh")
            e2e.check(mesh.GetNumberOfCells() > 0, "rank %d read no cells" % rank)
            pieceP += [v[0] for v in e2e.values(mesh.GetCellData().GetArray("p"))]
        e2e.checkEqual(pieceP, wholeP, "the ranks' cell values, in order")
        simple.Disconnect()
    finally:
        # The server's ranks end with their client's connection; mpirun may linger after them.
        try:
            server.wait(5)
        except subprocess.TimeoutExpired:
            server.terminate()
            server.wait(30)


e2e.run(main)
