#!/usr/bin/env python3
"""Runs one command with its output thrown away and prints its wall time in
seconds and its peak resident memory in KiB: "SECONDS PEAK_KB".

    bench/run-one.py COMMAND [ARG ...]
"""
import os
import subprocess
import sys
import time

start = time.monotonic()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
seconds = time.monotonic() - start
print(f"{seconds:.4f} {usage.ru_maxrss}")
