#!/usr/bin/env python3
"""Runs a command as root of a new user namespace, as a rootless container
runs it: in_user_namespace.py UID_MAP GID_MAP COMMAND... where each map is
"inside outside count" ("0 100000 65536"). Run as root, which may map any
ids (unshare's --map-users needs newuidmap); the command's ids outside are
then those that 0 maps to, and it has no supplementary group."""
import ctypes
import os
import sys

CLONE_NEWUSER = 0x10000000


def main():
    uid_map, gid_map, *command = sys.argv[1:]
    ready_read, ready_write = os.pipe()
    go_read, go_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        if ctypes.CDLL(None, use_errno=True).unshare(CLONE_NEWUSER) != 0:
            os._exit(126)
        os.write(ready_write, b".")
        os.read(go_read, 1)
        # No exec in between: the process keeps its capabilities in the
        # namespace while it becomes its root.
        os.setgroups([])
        os.setresgid(0, 0, 0)
        os.setresuid(0, 0, 0)
        os.execvp(command[0], command)
    os.read(ready_read, 1)
    for name, text in (("uid_map", uid_map), ("gid_map", gid_map)):
        with open(f"/proc/{pid}/{name}", "w") as map_file:
            map_file.write(text + "\n")
    os.write(go_write, b".")
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)


if __name__ == "__main__":
    main()
