#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal, as if typed at one.

    with_tty.py COMMAND [ARG...]  < answers

Standard input is typed into the terminal up front (one answer per line),
then an end of input (Ctrl-D), so a command that asks once more than it is
answered sees the end rather than waiting for ever. What the command prints
goes to standard output; the exit status is the command's own.
"""
import os
import pty
import sys


def main():
    answers = sys.stdin.buffer.read()
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    os.write(master, answers + b"\x04")
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the terminal is gone with the command
            break
        if not chunk:
            break
        sys.stdout.buffer.write(chunk)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
