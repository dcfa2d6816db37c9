# Runs a program in place of the WebDriver's browser and records how it ran, for a test that
# must see its standard error and its exit status, which the driver keeps to itself.
# Usage: exit_recorder.py FOLDER PROGRAM [ARGUMENTS...]. FOLDER receives "stderr" (the program's
# standard error), "pid" once it runs and "status" once it has ended (a negative number: the
# signal that ended it). A SIGTERM to the recorder is passed on to the program.
import os
import signal
import subprocess
import sys


def write_whole(folder, name, value):
    # A reader that finds the file finds all of it.
    partial = os.path.join(folder, name + ".partial")
    with open(partial, "w") as out:
        out.write(str(value))
    os.rename(partial, os.path.join(folder, name))


def main():
    folder, program, *arguments = sys.argv[1:]
    with open(os.path.join(folder, "stderr"), "wb") as stderr:
        process = subprocess.Popen([program, *arguments], stderr=stderr)
        signal.signal(signal.SIGTERM, lambda *_: process.send_signal(signal.SIGTERM))
        write_whole(folder, "pid", process.pid)
        status = process.wait()
    write_whole(folder, "status", status)
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
