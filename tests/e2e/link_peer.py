#!/usr/bin/env python3
"""The other computer of a network game, written from the game link's description and not from the
game's code, so that a fault the game shares with itself shows here.

link_peer.py host|client --screen WxH

As "host" it listens on 127.0.0.1 port 1200 and the program joins it; as "client" it connects to
the program's game there. It reads commands on standard input, one a line, and answers each with
one line on standard output: "ok ..." or "FAIL ...". Every line the program sent is kept; a
failure prints them all, byte for byte, to standard error.

Commands:
  link                      accept the program's connection (host) or connect to it (client)
  send KIND [ARGS...]       send one message, e.g. "send FRIEND 13500 1500", "send DIED"
  begin_level N             as a host does at a level's start: its SETVAR lines (then START at 1)
  stream N MS XLO XHI       send N CREATE lines in the background, one every MS ms, at Left
                            XLO..XHI; "stream_wait" waits for the end of the stream
  expect_start              the program hosts: the bytes up to START are its test level's start list
  expect_creates N [exactly]
                            wait until N CREATE lines came ("exactly": and no more)
  hold_spawn_at N           the moment the program's Nth CREATE arrives, send "SETVAR 18 0": the
                            host lets no more enemies in, and with fewer than three none moves, so
                            none rams the ship while the peer steers it
  mouse_home WINDOW         put the pointer near the top-left corner, where motions are measured from
  act NAME WINDOW           do an input of the action table on the program's ship (WINDOW: the
                            game window's X id) and check the bytes it puts on the link
  silent SECONDS            nothing at all came so far, nor does in that many seconds more
  check KIND...             everything received so far is well-formed, ends with a CR, holds no LF
                            and is of the kinds named
  record                    print everything the program sent to standard error
  close                     close the link
"""
import random
import re
import socket
import subprocess
import sys
import threading
import time

LINK_PORT = 1200
CR, LF = b"\r", b"\n"

# --- Number texts -------------------------------------------------------------------------------


def plain(v):
    """The plain form: decimal digits, "-" before a negative value, no blank."""
    if float(v) == int(v):
        return str(int(v))
    text = f"{v:.7g}"
    # Below 1 there is no digit before the point.
    return text.replace("0.", ".", 1) if text.lstrip("-").startswith("0.") else text


def str_form(v):
    """The Str form: the plain form with a leading blank for a value of 0 or more."""
    return (" " if v >= 0 else "") + plain(v)


# Number texts as they may appear on the wire, for reading what the program sent.
_NONNEG = r"(?:0|[1-9][0-9]*(?:\.[0-9]*[1-9])?|\.[0-9]*[1-9])"
_NEG = r"-(?:[1-9][0-9]*(?:\.[0-9]*[1-9])?|\.[0-9]*[1-9])"
PLAIN = f"({_NEG}|{_NONNEG})"
STR = f"( {_NONNEG}|{_NEG})"
INT_PLAIN = r"(0|-?[1-9][0-9]*)"
INT_STR = r"( 0| [1-9][0-9]*|-[1-9][0-9]*)"

# --- The eight messages -------------------------------------------------------------------------

# Kind -> (the shape of its line, the sides that may send it, how to build it from numbers).
MESSAGES = {
    "FRIEND": (f"FRIEND {PLAIN} {PLAIN}\r", "host client",
               lambda x, y: f"FRIEND {plain(x)} {plain(y)}\r"),
    "PL_LSR": (f"PL_LSR {PLAIN} {PLAIN}\r", "host client",
               lambda x, y: f"PL_LSR {plain(x)} {plain(y)}\r"),
    "EN_LSR": (f"EN_LSR {INT_STR}\r", "host", lambda j: f"EN_LSR {str_form(j)}\r"),
    "CREATE": (f"CREATE {INT_STR},{STR}#{INT_STR}\r", "host",
               lambda t, x, s: f"CREATE {str_form(t)},{str_form(x)}#{str_form(s)}\r"),
    "SETVAR": (f"SETVAR {INT_PLAIN} {INT_PLAIN}\r", "host client",
               lambda v, n: f"SETVAR {plain(v)} {plain(n)}\r"),
    "SETLEVEL": (f"SETLEVEL {INT_PLAIN}\r", "host client", lambda level: f"SETLEVEL {plain(level)}\r"),
    "START": ("START\r", "host", lambda: "START\r"),
    "DIED": ("DIED\r", "host client", lambda: "DIED\r"),
}


def build(kind, *numbers):
    return MESSAGES[kind][2](*numbers).encode("ascii")


def parse(line):
    """(kind, numbers) of a well-formed line, or (None, reason)."""
    for kind, (shape, _, make) in MESSAGES.items():
        m = re.fullmatch(shape.encode("ascii"), line)
        if m:
            numbers = [float(g) if b"." in g else int(g) for g in m.groups()]
            # The shapes allow one text per value; building it again must give the same bytes.
            if build(kind, *numbers) != line:
                return None, "not the text its values make"
            return kind, numbers
    return None, "no message of the link has this shape"


# --- Rules the checks rely on -------------------------------------------------------------------

TWIPS_PER_PIXEL = 15  # the 96-dpi screens the tests run on
SHIP_W, SHIP_H = 900, 990  # the local ship, Unit(0)
ENEMY2_W = 1050  # picEnemy2's width: an enemy enters at a Left below the screen width less this
RESPAWN_TOP = 200  # where a ship that lost a life comes back
ENEMY_SPEEDS = range(80, 130)

# What the level of tests/e2e/data/link_peer.lvl sends before START when the program hosts.
TEST_LEVEL_START = [("SETVAR", 17, 1000), ("SETVAR", 14, 0), ("SETVAR", 15, 0),
                    ("SETVAR", 13, 0), ("SETVAR", 3, -7), ("SETVAR", 200, 2000000000),
                    ("SETVAR", 0, -2147483648)]
TEST_LEVEL_TYPES = range(0, 1)

# What this peer sends at a level's start when it hosts: the shipped campaign's first two levels,
# with lives to spare so that a long run never ends the program's ship.
HOST_LEVELS = {1: [(17, 1000), (14, 0), (15, 2), (13, 0)], 2: [(14, 0), (15, 2), (13, 0)]}

# --- The action table ---------------------------------------------------------------------------
# An input on the program's own ship -> the line it must send, and where the ship then stands.
# "hold": a key held until its first line arrives; every line of the hold is one more step.
# "move": one relative pointer motion in pixels; one line, the ship moved by the motion in twips
#         (a coordinate that would leave the screen keeps its old value).
# "click": one click; exactly one line, at the ship's place.
ACTIONS = {
    "key_right": ("hold", "Right", "FRIEND", (450, 0)),
    "key_left": ("hold", "Left", "FRIEND", (-450, 0)),
    "key_down": ("hold", "Down", "FRIEND", (0, 120)),
    "key_up": ("hold", "Up", "FRIEND", (0, -120)),
    "space": ("hold", "space", "PL_LSR", (0, 0)),
    "mouse_move": ("move", (40, 30), "FRIEND", None),
    "mouse_back": ("move", (-25, -12), "FRIEND", None),
    "click": ("click", "1", "PL_LSR", (0, 0)),
}


class Failure(Exception):
    pass


class Peer:
    def __init__(self, role, width, height):
        self.role = role
        self.w, self.h = width * TWIPS_PER_PIXEL, height * TWIPS_PER_PIXEL
        self.sock = None
        self.listener = None
        self.raw = bytearray()
        self.lines = []  # (seconds since start, bytes) for every line the program sent
        self.faults = []
        self.closed = False
        self.sent = []
        self.hold_spawn_at = None  # see cmd_hold_spawn_at
        self.lock = threading.Condition()
        self.t0 = time.monotonic()
        self.stream = None
        self.stream_error = None
        self.rng = random.Random(1200)
        # The program's ship starts at the top: at three quarters of the width when it joins us
        # (we host), at a quarter when it hosts.
        self.ship = (int(self.w * 3 / 4) if role == "host" else int(self.w / 4), 0)
        self.seen = 0  # lines already accounted for by the ship's model
        if role == "host":
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind(("127.0.0.1", LINK_PORT))
            self.listener.listen(1)

    # --- the link ---

    def cmd_link(self):
        deadline = time.monotonic() + 60
        if self.role == "host":
            self.listener.settimeout(60)
            try:
                self.sock, _ = self.listener.accept()
            except socket.timeout:
                raise Failure("the program did not connect within 60 s")
            self.listener.close()
        else:
            while True:
                try:
                    self.sock = socket.create_connection(("127.0.0.1", LINK_PORT), timeout=5)
                    break
                except OSError as e:
                    if time.monotonic() > deadline:
                        raise Failure(f"could not connect to the program's game: {e}")
                    time.sleep(0.2)
        self.sock.settimeout(None)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=self._receive, daemon=True).start()
        return "linked"

    def _receive(self):
        pending = bytearray()
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            with self.lock:
                if not data:
                    self.closed = True
                    self.lock.notify_all()
                    return
                if LF in data:
                    self.faults.append(f"a LF at byte {len(self.raw) + data.index(LF)}")
                self.raw += data
                pending += data
                while CR in pending:
                    end = pending.index(CR) + 1
                    line = bytes(pending[:end])
                    del pending[:end]
                    self.lines.append((time.monotonic() - self.t0, line))
                    kind, reason = parse(line)
                    if kind is None:
                        self.faults.append(f"line {len(self.lines)} {line!r}: {reason}")
                    self._check_sender(kind, line)
                    if kind == "CREATE" and self.hold_spawn_at is not None and \
                            sum(1 for _, l in self.lines if l.startswith(b"CREATE ")) == \
                            self.hold_spawn_at:
                        # Sent from here, at once: the next CREATE is only 11 ticks away.
                        self.send_line(build("SETVAR", 18, 0))
                self.lock.notify_all()

    def _check_sender(self, kind, line):
        # The program plays the other role than ours.
        program = "client" if self.role == "host" else "host"
        if kind is not None and program not in MESSAGES[kind][1].split():
            self.faults.append(f"line {len(self.lines)} {line!r}: a {program} never sends {kind}")

    def send_line(self, data):
        self.sock.sendall(data)
        self.sent.append(data)

    def wait_for(self, test, seconds, what):
        """Waits until test() holds (under the lock); raises a failure saying what was awaited."""
        deadline = time.monotonic() + seconds
        with self.lock:
            while not test():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"{what} did not come within {seconds} s")
                if self.closed:
                    raise Failure(f"the program closed the link while waiting for {what}")
                self.lock.wait(min(left, 0.2))

    def kinds(self, since=0):
        return [(parse(line)[0], line) for _, line in self.lines[since:]]

    # --- commands ---

    def cmd_send(self, kind, *args):
        numbers = [int(a) for a in args]
        self.send_line(build(kind, *numbers))
        return f"sent {build(kind, *numbers)!r}"

    def cmd_begin_level(self, level):
        level = int(level)
        for variable, value in HOST_LEVELS[level]:
            self.send_line(build("SETVAR", variable, value))
        if level == 1:
            self.send_line(build("START"))
        return f"level {level} begun"

    def cmd_stream(self, count, ms, x_lo, x_hi):
        count, ms, x_lo, x_hi = int(count), int(ms), int(x_lo), int(x_hi)
        if self.stream and self.stream.is_alive():
            raise Failure("a stream is still running")

        def run():
            try:
                for i in range(count):
                    t = i % 3
                    x = self.rng.randint(x_lo, x_hi)
                    s = self.rng.choice(ENEMY_SPEEDS)
                    self.send_line(build("CREATE", t, x, s))
                    time.sleep(ms / 1000)
            except OSError as e:
                self.stream_error = f"the stream broke off: {e}"

        self.stream_error = None
        self.stream = threading.Thread(target=run, daemon=True)
        self.stream.start()
        return f"streaming {count} CREATE lines"

    def cmd_stream_wait(self):
        self.stream.join(600)
        if self.stream.is_alive():
            raise Failure("the stream did not end")
        if self.stream_error:
            raise Failure(self.stream_error)
        return f"{sum(1 for s in self.sent if s.startswith(b'CREATE '))} CREATE lines sent in all"

    def cmd_expect_start(self):
        self.wait_for(lambda: any(k == "START" for k, _ in self.kinds()), 60, "START")
        with self.lock:
            got = [line for _, line in self.lines]
        at = [parse(line)[0] for line in got].index("START")
        before = got[:at]
        expected = [build(kind, *numbers) for kind, *numbers in TEST_LEVEL_START]
        if before != expected:
            raise Failure(f"before START came {before!r}, the level's start list is {expected!r}")
        if got[at] != b"START\r":
            raise Failure(f"START came as {got[at]!r}")
        return f"{len(before)} start-list lines, then START"

    def cmd_hold_spawn_at(self, count):
        self.hold_spawn_at = int(count)
        return f"spawning stops at CREATE {count}"

    def cmd_expect_creates(self, count, exactly=None):
        count = int(count)
        self.wait_for(lambda: sum(1 for k, _ in self.kinds() if k == "CREATE") >= count, 60,
                      f"{count} CREATE lines")
        max_x = self.w - ENEMY2_W
        creates = [parse(line)[1] for k, line in self.kinds() if k == "CREATE"]
        for t, x, s in creates:
            if t not in TEST_LEVEL_TYPES or not 0 <= x < max_x or s not in ENEMY_SPEEDS:
                raise Failure(f"CREATE of type {t} at {x} with speed {s} is not one this level "
                              f"draws (types {TEST_LEVEL_TYPES}, Left 0..{max_x - 1}, speed "
                              f"{ENEMY_SPEEDS})")
        if exactly is not None and len(creates) != count:
            raise Failure(f"{len(creates)} CREATE lines came, expected exactly {count}")
        return f"{len(creates)} CREATE lines, the first {creates[0]}"

    def cmd_silent(self, seconds):
        time.sleep(float(seconds))
        with self.lock:
            got = bytes(self.raw)
        if got:
            raise Failure(f"the program sent {got!r} where it must send nothing")
        return f"nothing at all came, {seconds} s after the last input"

    def cmd_check(self, *allowed):
        with self.lock:
            faults = list(self.faults)
            tail = bytes(self.raw[self.raw.rfind(CR) + 1:])
            counts = {}
            for _, line in self.lines:
                kind = parse(line)[0]
                counts[kind] = counts.get(kind, 0) + 1
        if tail:
            faults.append(f"bytes without their CR at the end: {tail!r}")
        for kind in counts:
            if kind not in allowed and kind is not None:
                faults.append(f"{counts[kind]} {kind} line(s), none expected here")
        if counts.get("START", 0) > 1:
            faults.append(f"START came {counts['START']} times; a game starts once")
        if faults:
            raise Failure("; ".join(faults))
        return " ".join(f"{k}:{n}" for k, n in sorted(counts.items())) or "nothing received"

    def cmd_record(self):
        print(self.transcript(), file=sys.stderr, flush=True)
        return "recorded"

    def cmd_close(self):
        # Shut down first: a close alone would wait for the receiving thread's read to return.
        self.sock.shutdown(socket.SHUT_RDWR)
        self.sock.close()
        return "closed"

    # --- the action table ---

    def _follow(self):
        """The FRIEND, PL_LSR and DIED lines that came since the last call."""
        with self.lock:
            lines = self.lines[self.seen:]
            self.seen = len(self.lines)
        return [(kind, line) for kind, line in ((parse(line)[0], line) for _, line in lines)
                if kind in ("FRIEND", "PL_LSR", "DIED")]

    def _inside(self, x, y):
        return 0 <= x and x + SHIP_W <= self.w, 0 <= y and y + SHIP_H <= self.h

    def _expected_move(self, dx, dy):
        x, y = self.ship
        ok_x, _ = self._inside(x + dx, y)
        _, ok_y = self._inside(x, y + dy)
        return (x + dx if ok_x else x, y + dy if ok_y else y)

    def _step_allowed(self, dx, dy):
        x, y = self.ship
        return ((dx >= 0 or x > 0) and (dx <= 0 or x + SHIP_W < self.w)
                and (dy >= 0 or y > 0) and (dy <= 0 or y + SHIP_H < self.h))

    def _quiet_after(self, kind, seconds=1.0, limit=30):
        """Waits until no line of this kind came for `seconds` (a key release reaches the game a
        little after xdotool returns)."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            with self.lock:
                count = sum(1 for _, line in self.lines if parse(line)[0] == kind)
            time.sleep(seconds)
            with self.lock:
                if sum(1 for _, line in self.lines if parse(line)[0] == kind) == count:
                    return
        raise Failure(f"{kind} lines kept coming for {limit} s after the input ended")

    def cmd_act(self, name, window):
        if name not in ACTIONS:
            raise Failure(f"no action {name}")
        stray = self._follow()
        if [line for kind, line in stray if kind != "DIED"]:
            raise Failure(f"before {name} the program sent {stray!r} with no input")
        if stray:
            # The ship lost a life: it is back, at the top, after 25 ticks.
            self.ship = (self.ship[0], RESPAWN_TOP)
            time.sleep(3)
        for _ in range(3):
            result = self._attempt(name, window)
            if result is not None:
                return result
            time.sleep(3)  # the ship died before it could answer: wait until it is back
        raise Failure(f"{name}: the ship died during each of three attempts")

    def _attempt(self, name, window):
        how, what, kind, step = ACTIONS[name]
        if how == "move":
            step = (what[0] * TWIPS_PER_PIXEL, what[1] * TWIPS_PER_PIXEL)
        if how == "hold" and not self._step_allowed(*step):
            raise Failure(f"{name}: the ship at {self.ship} is at the edge; the test is wrong")
        with self.lock:
            start = len(self.lines)

        def answered():
            return any(k in (kind, "DIED") for k, _ in self.kinds(start))

        what_for = f"a {kind} line for {name}"
        run(["xdotool", "windowfocus", "--sync", window])
        if how == "hold":
            run(["xdotool", "keydown", what])
            try:
                self.wait_for(answered, 30, what_for)
            finally:
                run(["xdotool", "keyup", what])
        elif how == "move":
            run(["xdotool", "mousemove_relative", "--", str(what[0]), str(what[1])])
            self.wait_for(answered, 30, what_for)
        else:
            run(["xdotool", "click", what])
            self.wait_for(answered, 30, what_for)
        self._quiet_after(kind)
        met = self._follow()
        origin = self.ship
        got = []
        for k, line in met:
            if k == "DIED":
                self.ship = (self.ship[0], RESPAWN_TOP)
                continue
            if k != kind:
                raise Failure(f"{name}: expected only {kind} lines, got {met!r}")
            if how == "move":
                self.ship = self._expected_move(*step)
            elif step != (0, 0):
                if not self._step_allowed(*step):
                    raise Failure(f"{name}: {line!r} is a step past the edge from {self.ship}")
                self.ship = (self.ship[0] + step[0], self.ship[1] + step[1])
            # A held Space fires in every tick from the same place.
            expected = build(kind, *self.ship)
            got.append(line)
            if line != expected:
                raise Failure(f"{name} from {origin}: line {len(got)} of the input is {line!r}, "
                              f"expected {expected!r} (all: {met!r})")
        if not got:
            return None
        if how in ("move", "click") and len(got) != 1:
            raise Failure(f"{name}: one input gave {len(got)} lines: {got!r}")
        return f"{name}: {len(got)} x {got[0]!r}, now at {self.ship}"

    def cmd_mouse_home(self, window):
        """Puts the pointer near the top-left corner: the program then measures the following
        motions from there. The one line this may send only tells where the ship went."""
        with self.lock:
            start = len(self.lines)
        run(["xdotool", "windowfocus", "--sync", window])
        run(["xdotool", "mousemove", "5", "5"])
        run(["xdotool", "mousemove", "3", "3"])
        self.wait_for(lambda: any(k == "FRIEND" for k, _ in self.kinds(start)), 30,
                      "a FRIEND line for the pointer's first motions")
        self._quiet_after("FRIEND")
        met = self._follow()
        friends = [line for k, line in met if k == "FRIEND"]
        if any(k == "PL_LSR" for k, _ in met):
            raise Failure(f"a pointer motion fired: {met!r}")
        if len(friends) >= 2:
            # The second motion, 2 pixels up and left, is measured from the first: exact.
            self.ship = tuple(parse(friends[-2])[1])
            expected = build("FRIEND", *self._expected_move(-2 * TWIPS_PER_PIXEL,
                                                             -2 * TWIPS_PER_PIXEL))
            if friends[-1] != expected:
                raise Failure(f"after {friends[-2]!r} a 2-pixel motion up and left gave "
                              f"{friends[-1]!r}, expected {expected!r}")
        self.ship = tuple(parse(friends[-1])[1])
        return f"{len(friends)} FRIEND line(s), the ship stands at {self.ship}"

    def transcript(self):
        with self.lock:
            lines = list(self.lines)
            faults = list(self.faults)
            raw_len = len(self.raw)
        out = [f"--- the program sent {raw_len} bytes, {len(lines)} lines:"]
        out += [f"{i + 1:5d} {t:8.3f}s {line!r}" for i, (t, line) in enumerate(lines)]
        if faults:
            out.append("--- faults: " + "; ".join(faults))
        sent = [s for s in self.sent if not s.startswith(b"CREATE ")]
        out.append(f"--- this peer sent {len(self.sent)} lines; apart from CREATE: {sent!r}")
        return "\n".join(out)


def run(argv):
    done = subprocess.run(argv, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed: {done.stderr.strip()}")


def main():
    role = sys.argv[1]
    width, height = map(int, sys.argv[sys.argv.index("--screen") + 1].split("x"))
    peer = Peer(role, width, height)
    print("ok ready", flush=True)
    for command in sys.stdin:
        words = command.split()
        if not words:
            continue
        try:
            answer = getattr(peer, "cmd_" + words[0])(*words[1:])
            print(f"ok {answer}", flush=True)
        except Failure as e:
            print(peer.transcript(), file=sys.stderr, flush=True)
            print(f"FAIL {words[0]}: {e}", flush=True)
        except Exception as e:  # a fault of the peer itself
            print(peer.transcript(), file=sys.stderr, flush=True)
            print(f"FAIL {words[0]}: {type(e).__name__}: {e}", flush=True)


if __name__ == "__main__":
    main()
