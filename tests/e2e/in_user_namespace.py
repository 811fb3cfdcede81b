#!/usr/bin/env python3
"""Runs a command as root of a new user namespace, as a rootless container
runs it: in_user_namespace.py UID_MAP GID_MAP COMMAND... where each map is
"inside outside count" ("0 100000 65536"). Run as root, which may map any
ids (unshare's --map-users needs newuidmap); the command's ids outside are
then those that 0 maps to, and it has no supplementary group. Where the
system refuses a new user namespace (a chroot, most containers) it says why
and exits with 126 at once.

Tests run it through UserNamespaceRunner, which skips the case where the
namespace is refused: no case that uses it can forget to."""
import ctypes
import os
import sys
import unittest
from pathlib import Path

from zelvor_runner import LinuxRunner

CLONE_NEWUSER = 0x10000000
REFUSED = 126


class UserNamespaceRunner(LinuxRunner):
    """A Linux runner whose command (the first argument) runs as root of a
    new user namespace of |maps| ("0 100000 65536", for users and groups
    alike). Where the system refuses the namespace, or its maps, the case
    is skipped with what this script said."""

    def __init__(self, maps):
        super().__init__(binary=str(Path(__file__).resolve()))
        self.maps = maps

    def run(self, workspace, arguments, cwd=None, environment=None, answers=False):
        outcome = super().run(workspace, [self.maps, self.maps, *arguments], cwd, environment,
                              answers)
        said = outcome.messages[0].caption if outcome.messages else ""
        if outcome.status == REFUSED and said.startswith("in_user_namespace.py:"):
            raise unittest.SkipTest(said)
        return outcome


def child(ready_write, go_read, command):
    """Enters a new user namespace, says so, waits for its maps, then runs
    |command| as its root."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWUSER) != 0:
        print(f"in_user_namespace.py: no new user namespace: {os.strerror(ctypes.get_errno())}",
              file=sys.stderr, flush=True)
        os._exit(REFUSED)
    os.write(ready_write, b".")
    os.close(ready_write)
    if os.read(go_read, 1) != b".":  # the parent failed to write the maps
        os._exit(REFUSED)
    # No exec in between: the process keeps its capabilities in the
    # namespace while it becomes its root.
    os.setgroups([])
    os.setresgid(0, 0, 0)
    os.setresuid(0, 0, 0)
    os.execvp(command[0], command)


def main():
    uid_map, gid_map, *command = sys.argv[1:]
    ready_read, ready_write = os.pipe()
    go_read, go_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        # Each side keeps only the ends it uses, so a side that ends is seen
        # by the other as the end of its pipe, not waited for forever.
        os.close(ready_read)
        os.close(go_write)
        child(ready_write, go_read, command)
    os.close(ready_write)
    os.close(go_read)
    if os.read(ready_read, 1) == b".":
        try:
            for name, text in (("uid_map", uid_map), ("gid_map", gid_map)):
                with open(f"/proc/{pid}/{name}", "w") as map_file:
                    map_file.write(text + "\n")
            os.write(go_write, b".")
        except OSError as error:
            print(f"in_user_namespace.py: the maps cannot be written: {error}", file=sys.stderr)
    os.close(go_write)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)


if __name__ == "__main__":
    main()
