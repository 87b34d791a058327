#!/usr/bin/env python3
"""A second lobby client speaking raw IRC: registers, joins #tarnwick, waits until a nick is in the
room, says a line, then waits for a line from that nick. Exits 0 when it got it.

irc_peer.py <port> <own nick> <awaited nick> <line to say> <awaited text>
"""
import socket
import sys
import time

port, nick, awaited, say, expected = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
deadline = time.time() + 90
sock = socket.create_connection(("127.0.0.1", int(port)), timeout=5)


def send(line):
    sock.sendall((line + "\r\n").encode("latin-1"))


send(f"NICK {nick}")
send("USER peer 0 * :e2e peer")
buffer = b""
said = False
while time.time() < deadline:
    try:
        data = sock.recv(4096)
    except socket.timeout:
        continue
    if not data:
        sys.exit("the server closed the connection")
    buffer += data
    while b"\n" in buffer:
        raw, buffer = buffer.split(b"\n", 1)
        line = raw.rstrip(b"\r").decode("latin-1")
        print(line, flush=True)
        words = line.split(" ")
        if words[0] == "PING":
            send("PONG " + words[1])
        elif len(words) > 1 and words[1] in ("376", "422"):
            send("JOIN #tarnwick")
        elif not said and (
                (len(words) > 1 and words[1] == "JOIN" and words[0].startswith(f":{awaited}!"))
                or (len(words) > 5 and words[1] == "353" and awaited in line.split(" :", 1)[-1].split())):
            # The awaited nick joined, or was there already when we joined.
            send(f"PRIVMSG #tarnwick :{say}")
            said = True
            print("SAID", flush=True)
        elif said and len(words) > 3 and words[1] == "PRIVMSG" and words[0].startswith(
                f":{awaited}!") and line.split(" :", 1)[-1] == expected:
            send("QUIT :done")
            sys.exit(0)
sys.exit("timed out")
