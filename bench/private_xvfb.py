"""A private Xvfb for the measurement scripts: its own display number (-displayfd), no TCP, and
no reset when its last client leaves (a connection made during a reset is refused)."""
import os
import subprocess
import sys


def start_xvfb(folder, screen="1920x1200x24"):
    """Starts Xvfb with its log in `folder`; returns the server and its DISPLAY value."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stderr=open(os.path.join(folder, "xvfb.log"), "w"))
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()
