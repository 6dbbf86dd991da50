#!/usr/bin/env python3
"""Runs Orca with its debug log written line by line, so that what it spoke can be read as it
speaks. Usage: orca_logged.py LOG ORCA-ARGUMENTS..."""

import builtins
import runpy
import sys

log = sys.argv[1]
real_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if str(file) == log and "w" in mode:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv = ["orca"] + sys.argv[2:] + ["--debug-file", log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
