"""Malformed cases one after another in one pvbatch process: each pass reports its error (or its
warning, for a bad item that the reader contains) naming the file, the process survives, its peak
memory stays within 256 MB of where it started, and nothing is written to the cases, which are
read from a read-only copy. Then every case is mended and loads with the reader that failed on it.

    pvbatch malformed.py PLUGIN MALFORMED_DIR      (MALFORMED_DIR: table.tsv, good/ and one case per row)
"""
import os
import resource
import shutil
import stat
import tempfile

import e2e

MEMORY_BOUND_MB = 256
LISTS = [("RegionArrayInfo", "RegionStatus"), ("VolFieldArrayInfo", "VolFieldStatus"),
         ("PointFieldArrayInfo", "PointFieldStatus"), ("LagrangianFieldArrayInfo", "LagrangianFieldStatus")]


def peakRssMb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


class CapturedStderr:
    """What the process writes to its standard error (the toolkit's warnings) while inside."""

    def __enter__(self):
        self.file = tempfile.TemporaryFile()
        self.saved = os.dup(2)
        os.dup2(self.file.fileno(), 2)
        return self

    def __exit__(self, *args):
        os.dup2(self.saved, 2)
        os.close(self.saved)
        self.file.seek(0)
        self.text = self.file.read().decode("utf-8", "replace")
        self.file.close()


def newReader():
    from paraview import servermanager as sm
    reader = sm.sources.PV3VeskReader()
    errors = e2e.reportedErrors(reader)
    reader.IncludeSets = 1
    reader.IncludeZones = 1
    return reader, errors


def openCase(reader, caseDir):
    reader.FileName = os.path.join(caseDir, "case.vesk")


def convertEverything(reader, opening=lambda: None):
    """An information pass, every region and field selected, a data pass; the warnings written,
    from the opening of the reader on."""
    with CapturedStderr() as captured:
        opening()
        reader.GetClientSideObject().Modified()
        reader.UpdatePipelineInformation()
        for info, status in LISTS:
            setattr(reader, status, [name for name, _ in e2e.infoList(reader, info)])
        reader.UpdatePipeline()
    return captured.text


def internalMesh(reader):
    from paraview import servermanager as sm
    return e2e.dataSet(sm.Fetch(reader), "unzoned", "internalMesh")


def checkGood(reader, errors, what):
    warnings = convertEverything(reader)
    e2e.checkEqual(errors, [], "errors of %s" % what)
    e2e.check("Warning" not in warnings, "%s: unexpected warnings %s" % (what, warnings))
    mesh = internalMesh(reader)
    e2e.checkEqual(mesh.GetNumberOfCells(), 8, "cells of the internal mesh of %s" % what)
    e2e.check(mesh.GetCellData().GetArray("p") is not None, "%s: no field p" % what)


def mentions(texts, caseDir, fileName, fragment):
    path = os.path.join(caseDir, fileName) if fileName else caseDir
    return [t for t in texts if path in t and fragment in t and "\0" not in t]


def checkCase(name, kind, fileName, fragment, caseDir, reader, errors):
    warnings = convertEverything(reader, lambda: openCase(reader, caseDir))
    what = "case %s (%s)" % (name, kind)
    if kind == "error":
        e2e.check(mentions(errors, caseDir, fileName, fragment),
                  "%s: expected an error naming %s with '%s', got %s" % (what, fileName, fragment, errors))
    elif kind == "item":
        # An error of the pass, or a warning where the reader goes on with the rest of the case
        reported = mentions(errors, caseDir, fileName, fragment) or \
            (not errors and mentions([warnings], caseDir, fileName, fragment))
        e2e.check(reported, "%s: expected an error or warning naming %s with '%s', got errors %s, warnings %s"
                  % (what, fileName, fragment, errors, warnings))
    elif kind == "warning":
        e2e.checkEqual(errors, [], "errors of %s" % what)
        e2e.check(mentions([warnings], caseDir, "", fragment) and fileName in warnings,
                  "%s: expected a warning naming %s with '%s', got %s" % (what, fileName, fragment, warnings))
        e2e.checkEqual(internalMesh(reader).GetNumberOfCells(), 8, "cells of %s" % what)
    else:
        e2e.checkEqual(errors, [], "errors of %s" % what)
        e2e.checkEqual(internalMesh(reader).GetNumberOfCells(), 8, "cells of %s" % what)
    del errors[:]


def snapshot(root):
    """Every entry under root with its size, modification time and mode."""
    entries = {}
    for dirPath, dirNames, fileNames in os.walk(root):
        for entry in dirNames + fileNames:
            path = os.path.join(dirPath, entry)
            st = os.lstat(path)
            entries[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns, st.st_mode)
    return entries


def setWritable(root, writable):
    for dirPath, dirNames, fileNames in os.walk(root):
        for entry in fileNames:
            os.chmod(os.path.join(dirPath, entry), 0o644 if writable else 0o444)
        os.chmod(dirPath, 0o755 if writable else 0o555)


def main(plugin, malformedDir):
    e2e.loadPlugin(plugin)
    with open(os.path.join(malformedDir, "table.tsv")) as f:
        table = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    e2e.check(len(table) >= 40, "only %d malformed cases" % len(table))

    work = tempfile.mkdtemp(prefix="vesk-malformed-")
    try:
        root = os.path.join(work, "cases")
        shutil.copytree(malformedDir, root)
        good = os.path.join(root, "good")

        reader, errors = newReader()
        openCase(reader, good)
        checkGood(reader, errors, "the good case")
        startMb = peakRssMb()

        setWritable(root, False)
        before = snapshot(root)
        readers = []
        for name, kind, fileName, fragment in table:
            caseDir = os.path.join(root, name)
            reader, errors = newReader()
            checkCase(name, kind, fileName, fragment, caseDir, reader, errors)
            readers.append((name, caseDir, reader, errors))
        e2e.checkEqual(snapshot(root), before, "the cases after reading them")
        grownMb = peakRssMb() - startMb
        e2e.say("%d malformed cases: peak memory %.0f MB above the start" % (len(table), grownMb))
        e2e.check(grownMb <= MEMORY_BOUND_MB, "peak memory grew by %.0f MB" % grownMb)

        setWritable(root, True)
        for name, caseDir, reader, errors in readers:
            shutil.rmtree(caseDir)
            shutil.copytree(good, caseDir)
            checkGood(reader, errors, "case %s mended" % name)
    finally:
        setWritable(work, True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    e2e.run(main)
    os._exit(0)
