"""What a test may need that the machine can refuse: a new user namespace,
a mount, a loop device. A chroot, a container or a user who is not root is
refused some of them, at once or never (a helper waiting for a namespace
that was not made). Each probe tries its thing once, the first time it is
asked, and keeps the answer: None where it works, else the reason it does
not, which a case needing it is skipped with:

    @machine_can.skip_unless(machine_can.loop_device)
    def test_a_block_device_is_refused_untouched(self): ...

As root on an ordinary machine (CI) every probe answers None, and every
such case runs."""
import ctypes
import functools
import os
import shutil
import subprocess
import tempfile
import unittest

CLONE_NEWUSER = 0x10000000
PROBE_SECONDS = 10


def _tried(command):
    """None when |command| succeeds, else what it said (or that it hung)."""
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=PROBE_SECONDS)
    except OSError as error:
        return str(error)
    except subprocess.TimeoutExpired:
        return f"{command[0]} did not answer in {PROBE_SECONDS} s"
    if done.returncode == 0:
        return None
    return done.stderr.strip() or f"{command[0]} exited with {done.returncode}"


@functools.cache
def make_user_namespace():
    """Can this process make a new user namespace? A chroot or a container
    is refused one. The try is made in a child, which alone is single-threaded
    for sure, as the system requires."""
    libc = ctypes.CDLL(None, use_errno=True)  # loaded before the fork, not in the child
    pid = os.fork()
    if pid == 0:
        refused = libc.unshare(CLONE_NEWUSER) != 0
        os._exit((ctypes.get_errno() or 1) if refused else 0)
    _, status = os.waitpid(pid, 0)
    error = os.waitstatus_to_exitcode(status)
    if error == 0:
        return None
    return f"the system refuses a new user namespace here: {os.strerror(error)}"


@functools.cache
def mount():
    """Can a file system be mounted here (a tmpfs, mounted and taken away
    again)? Only root can, and not in every container."""
    if os.geteuid() != 0:
        return "only root mounts a file system"
    if not (shutil.which("mount") and shutil.which("umount")):
        return "mount and umount are missing"
    with tempfile.TemporaryDirectory(prefix="zelvor-probe.") as folder:
        refused = _tried(["mount", "-t", "tmpfs", "-o", "size=64k", "zelvor-probe", folder])
        if refused is None:
            subprocess.run(["umount", folder], check=False)
            return None
    return f"no file system can be mounted here: {refused}"


@functools.cache
def loop_device():
    """Can a loop device be set up here (over a small image, detached again)?
    Only root can, where the system has loop devices and lets it reach them."""
    if os.geteuid() != 0:
        return "only root sets up a loop device"
    if not shutil.which("losetup"):
        return "losetup is missing"
    with tempfile.NamedTemporaryFile(prefix="zelvor-probe.") as image:
        image.write(bytes(64 * 1024))
        image.flush()
        try:
            done = subprocess.run(["losetup", "--find", "--show", image.name],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=PROBE_SECONDS)
        except subprocess.TimeoutExpired:
            return f"losetup did not answer in {PROBE_SECONDS} s"
        if done.returncode != 0:
            return f"no loop device can be set up here: {done.stderr.strip()}"
        subprocess.run(["losetup", "--detach", done.stdout.strip()], check=False)
    return None


def skip_unless(*probes):
    """A decorator for a test method: the case is skipped with the reason of
    the first probe that answers one. The probes are asked when the case
    runs, not when its module is loaded."""
    def decorate(test):
        @functools.wraps(test)
        def checked(*arguments, **keywords):
            for probe in probes:
                reason = probe()
                if reason:
                    raise unittest.SkipTest(reason)
            return test(*arguments, **keywords)
        return checked
    return decorate
