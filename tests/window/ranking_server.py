#!/usr/bin/env python3
"""A stand-in ranking server on 127.0.0.1 for window tests.

Writes its port to PORT_FILE once listening and appends every request line it
receives to LOG_FILE. Modes: "ok" answers 200, "silent" accepts and never
answers. An optional PORT reuses a port (a server restarted in another mode).

    ranking_server.py MODE PORT_FILE LOG_FILE [PORT]
"""
import socket
import sys
import threading


def main():
    mode, port_file, log_file = sys.argv[1:4]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", int(sys.argv[4]) if len(sys.argv) > 4 else 0))
    server.listen(8)
    with open(port_file, "w") as f:
        f.write(str(server.getsockname()[1]))
    held = []
    while True:
        conn, _ = server.accept()
        data = b""
        conn.settimeout(5)
        try:
            while b"\r\n\r\n" not in data:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
        except socket.timeout:
            pass
        line = data.split(b"\r\n", 1)[0].decode("latin-1")
        with open(log_file, "a") as f:
            f.write(line + "\n")
        if mode == "silent":
            held.append(conn)  # keep it open, say nothing
            continue
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")
        conn.close()


if __name__ == "__main__":
    main()
