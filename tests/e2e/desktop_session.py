# A private desktop for end-to-end runs of the real program: Xvfb on a display it picks itself
# (-displayfd), optionally openbox, and temporary HOME and XDG folders, all removed afterwards.
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

# Every wait's bound: far above any real wait, it only keeps a broken run from hanging.
WAIT_SECONDS = 120


def wait_until(condition, what, seconds=WAIT_SECONDS):
    """Polls until the condition gives a true value and returns it."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.05)


def _read_display_number(read_end):
    # Xvfb writes the display number and a newline once it is ready.
    deadline = time.monotonic() + WAIT_SECONDS
    number = b""
    while not number.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
            break
        chunk = os.read(read_end, 1)
        if not chunk:
            break
        number += chunk
    return number


class DesktopSession:
    def __init__(self, window_manager=False):
        self.root = tempfile.mkdtemp(prefix="tavrinel-e2e-")
        self.home = os.path.join(self.root, "home")
        self.data_home = os.path.join(self.root, "data")
        self.config_home = os.path.join(self.root, "config")
        self.runtime_dir = os.path.join(self.root, "runtime")
        for folder in (self.home, self.data_home, self.config_home, self.runtime_dir,
                       os.path.join(self.root, "cache")):
            os.makedirs(folder)
        os.chmod(self.runtime_dir, 0o700)
        self._processes = []
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self._processes.append(xvfb)
        number = _read_display_number(read_end)
        os.close(read_end)
        if not number.endswith(b"\n"):
            self.close()
            raise RuntimeError("Xvfb did not report a display")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_CACHE_HOME": os.path.join(self.root, "cache"),
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
        })
        for name in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        if window_manager:
            self._processes.append(subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_until(lambda: b"window id" in self.output(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), "openbox to start")

    def output(self, argv):
        return subprocess.run(argv, env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=WAIT_SECONDS).stdout

    def spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, **kwargs)
        self._processes.append(process)
        return process

    def copy_with_xclip(self, text):
        """Puts `text` on the clipboard, owned by an xclip that serves it until the next copy."""
        copier = self.spawn(["xclip", "-quiet", "-selection", "clipboard"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        copier.stdin.write(text.encode())
        copier.stdin.close()

    def data_folder(self):
        return os.path.join(self.data_home, "com.marrowdyne.tavrinel")

    def _strays(self):
        # Processes started inside this session by others (the WebDriver's program, its web
        # processes): they carry this session's HOME.
        marker = ("HOME=" + self.home).encode() + b"\0"
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if marker in environ.read() + b"\0":
                        found.append(int(entry))
            except OSError:
                continue
        return found

    def close(self):
        for pid in self._strays():
            if pid not in [p.pid for p in self._processes]:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
