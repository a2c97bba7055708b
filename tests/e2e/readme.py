"""The user's guide stays true: every vesk2vtk command that README.md shows runs and succeeds, and
the --list output it shows is what the command prints.

    pvpython readme.py README VESK2VTK SOURCE_DIR
"""
import os
import shlex
import shutil
import subprocess
import tempfile

import e2e

SHOWN = "build/bin/vesk2vtk"


def codeBlocks(readme):
    """The indented code blocks of the guide, each as its list of lines."""
    blocks, block = [], []
    with open(readme) as f:
        for line in f.read().splitlines():
            if line.startswith("    ") and line.strip():
                block.append(line[4:].rstrip())
            elif block and not line.strip():
                continue
            elif block:
                blocks.append(block)
                block = []
    return blocks + ([block] if block else [])


def main(readme, vesk2vtk, sourceDir):
    commands = [(b[0], b[1:]) for b in codeBlocks(readme) if b[0].startswith(SHOWN + " ")]
    e2e.check(len(commands) >= 5, "the guide shows %d vesk2vtk commands" % len(commands))
    out = tempfile.mkdtemp(prefix="e2e-readme-")
    try:
        for command, shownOutput in commands:
            args = [a.replace("examples/cavity", os.path.join(sourceDir, "examples", "cavity"))
                    for a in shlex.split(command)[1:]]
            job = subprocess.run([vesk2vtk] + args, cwd=out, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, timeout=40)
            e2e.checkEqual(job.returncode, 0, "exit status of the guide's %r; errors:\n%s" % (command, job.stderr))
            if "--list" in args:
                printed = job.stdout.splitlines()
                e2e.check(printed[0].startswith("Case: ") and printed[0].endswith("/examples/cavity"),
                          "the case line of %r: %s" % (command, printed[0]))
                e2e.checkEqual(printed[1:], shownOutput[1:], "the output the guide shows for %r" % command)
        for name in ["cavity.vtm", "cavity_0.vtm", "cavity_0.5.vtm", "cavity.vtm.series", "walls.vtm"]:
            e2e.check(os.path.exists(os.path.join(out, name)), "the guide's commands wrote no %s" % name)
    finally:
        shutil.rmtree(out)


e2e.run(main)
