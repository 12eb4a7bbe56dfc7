#!/usr/bin/env python3
"""Runs one program and prints one line: wall ms, CPU ms (user + system), peak
resident KB, and the ms of its "editor" and "question" marks ("-" for a mark it
did not write). Used by bench.sh; each run is this script's only child, so the
children's resource usage is that program's."""
import resource
import subprocess
import sys
import time

start = time.monotonic()
child = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
wall = (time.monotonic() - start) * 1000.0
usage = resource.getrusage(resource.RUSAGE_CHILDREN)

marks = {}
for line in child.stdout.decode(errors="replace").splitlines():
    parts = line.split()
    if len(parts) == 3 and parts[0] == "mark":
        marks.setdefault(parts[1], parts[2])

print("%d %d %d %s %s" % (wall, (usage.ru_utime + usage.ru_stime) * 1000.0, usage.ru_maxrss,
                          marks.get("editor", "-"), marks.get("question", "-")))
