#!/usr/bin/env python3
"""A small chiptune sequencer for the game's music: pulse and triangle voices, noise drums,
simple envelopes, a tempo-synced echo. Only the standard library; the noise comes from
random.Random with fixed seeds, so a song renders to the same samples every time.

The songs are data at the end of this file. A song is a list of sections played in order; a
section is a number of 4/4 bars with a chord line, an optional lead melody (hand written), and
names of the generated parts: bass figure, arpeggio, pads, harmony under the lead, and a drum
groove. Lines are written in sixteenths:

    lead   "e5:4 g5:2 a5 r:8 -:4"  note:length; a bare note keeps the last length; r is a rest,
                                   - holds the note before it longer
    chords "Em:16 C:8 D:8"         root, quality (m 7 m7 maj7 sus2 sus4 5 dim add9), length
    drums  {"k": "x...x...", ...}  one character per sixteenth: . rest, x hit, X accent;
                                   a lane is one bar (repeated) or the whole section

Every line must fill its section exactly; a line that is a sixteenth short or long is an error,
so a song always ends on a bar line and a looping song comes back into its start in time.

Usage: chiptune.py [--list] SONG OUT.wav   (44.1 kHz 16-bit stereo)
"""

import argparse
import array
import math
import random
import re
import sys
import wave

RATE = 44100

# --- notation -------------------------------------------------------------------------------

_STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
_QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11), "sus2": (0, 2, 7), "sus4": (0, 5, 7), "5": (0, 7),
    "dim": (0, 3, 6), "add9": (0, 4, 7, 14),
}


class SongError(ValueError):
    pass


def note_number(name):
    """MIDI note number of a name like "c#5", "eb4", "a4" (a4 = 69)."""
    m = re.fullmatch(r"([a-g])([#b]?)(\d)", name)
    if not m:
        raise SongError("bad note %r" % name)
    return 12 * (int(m.group(3)) + 1) + _STEPS[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]


def parse_line(text):
    """Lead notation -> list of [start, length, midi] in sixteenths, and the total length."""
    events, pos, length = [], 0, None
    for token in text.split():
        if token == "|":
            continue
        name, _, size = token.partition(":")
        if size:
            length = int(size)
        if length is None or length <= 0:
            raise SongError("no length for %r" % token)
        if name == "-":
            if not events or events[-1][0] + events[-1][1] != pos:
                raise SongError("'-' without a note before it")
            events[-1][1] += length
        elif name != "r":
            events.append([pos, length, note_number(name)])
        pos += length
    return events, pos


def parse_chords(text):
    """Chord line -> list of (start, length, root pitch class, intervals), and the total."""
    chords, pos = [], 0
    for token in text.split():
        if token == "|":
            continue
        name, _, size = token.partition(":")
        length = int(size) if size else 16
        m = re.fullmatch(r"([A-G])([#b]?)(.*)", name)
        if not m or m.group(3) not in _QUALITIES:
            raise SongError("bad chord %r" % name)
        root = (_STEPS[m.group(1).lower()] + {"#": 1, "b": -1, "": 0}[m.group(2)]) % 12
        chords.append((pos, length, root, _QUALITIES[m.group(3)]))
        pos += length
    return chords, pos


def chord_at(chords, pos):
    for start, length, root, intervals in chords:
        if start <= pos < start + length:
            return root, intervals
    raise SongError("no chord at sixteenth %d" % pos)


def pitch_in(root, low):
    """The lowest note with pitch class `root` at or above `low`."""
    return low + (root - low) % 12


def chord_tones(root, intervals, low, high):
    """All notes of the chord between low and high (inclusive), ascending."""
    classes = {(root + i) % 12 for i in intervals}
    return [n for n in range(low, high + 1) if n % 12 in classes]


# --- generated parts ------------------------------------------------------------------------
# Each takes the chord line and returns events [start, length, midi] in sixteenths.

def bass_part(chords, style):
    figures = {
        # (offset, length, interval above the root) per beat or per bar
        "drive": [(i * 2, 2, 0) for i in range(8)],
        "octaves": [(i * 2, 2, 12 * (i % 2)) for i in range(8)],
        "gallop": [(b * 4 + o, l, 0) for b in range(4) for o, l in ((0, 2), (2, 1), (3, 1))],
        "pump": [(0, 3, 0), (3, 3, 0), (6, 2, 12), (8, 3, 0), (11, 3, 0), (14, 2, 7)],
        "walk": [(0, 4, 0), (4, 4, 7), (8, 4, 12), (12, 4, 7)],
        "half": [(0, 8, 0), (8, 8, 7)],
        "whole": [(0, 16, 0)],
    }[style]
    events = []
    for start, length, root, intervals in chords:
        base = pitch_in(root, 33)  # A1 .. G#2
        for bar in range(0, length, 16):
            for off, size, up in figures:
                if bar + off < length:
                    events.append([start + bar + off, min(size, length - bar - off), base + up])
    return events


def arp_part(chords, style):
    step, order = {"up16": (1, "up"), "updown16": (1, "updown"), "up8": (2, "up")}[style]
    events = []
    for start, length, root, intervals in chords:
        tones = chord_tones(root, intervals, pitch_in(root, 60), pitch_in(root, 60) + 19)
        if order == "updown":
            tones = tones + tones[-2:0:-1]
        for i, pos in enumerate(range(0, length, step)):
            events.append([start + pos, step, tones[i % len(tones)]])
    return events


def pad_part(chords):
    events = []
    for start, length, root, intervals in chords:
        for n in chord_tones(root, intervals[:3], 55, 66)[:3]:  # a close triad around middle C
            events.append([start, length, n])
    return events


def harmony_part(chords, lead):
    """Under every lead note, the nearest chord tone at least a minor third below it."""
    events = []
    for start, length, midi in lead:
        root, intervals = chord_at(chords, start)
        below = [n for n in chord_tones(root, intervals, midi - 9, midi - 3)]
        if below:
            events.append([start, length, below[-1]])
    return events


# --- sound ----------------------------------------------------------------------------------

INSTRUMENTS = {
    # wave, duty, attack, decay, sustain, release (s), volume, pan (-1 left .. 1 right),
    # vibrato (semitones, Hz, delay s), legato (part of the note length that sounds), echo send
    "lead": dict(wave="pulse", duty=0.25, a=0.004, d=0.15, s=0.7, r=0.07, vol=0.24, pan=-0.15,
                 vib=(0.15, 5.5, 0.16), legato=0.94, echo=0.35),
    "harmony": dict(wave="pulse", duty=0.125, a=0.004, d=0.15, s=0.6, r=0.06, vol=0.12, pan=0.35,
                    vib=(0.1, 5.5, 0.2), legato=0.94, echo=0.2),
    "arp": dict(wave="pulse", duty=0.5, a=0.002, d=0.09, s=0.25, r=0.03, vol=0.075, pan=0.3,
                vib=None, legato=0.7, echo=0.25),
    "pad": dict(wave="pulse", duty=0.5, a=0.25, d=0.4, s=0.6, r=0.3, vol=0.045, pan=-0.3,
                vib=(0.08, 4.0, 0.3), legato=1.0, echo=0.0),
    "bass": dict(wave="triangle", duty=0.5, a=0.002, d=0.08, s=0.85, r=0.03, vol=0.38, pan=0.0,
                 vib=None, legato=0.85, echo=0.0),
}

DRUM_PAN = {"k": 0.0, "s": 0.05, "h": 0.25, "o": 0.25, "c": -0.2, "t": -0.1}
DRUM_VOL = {"k": 0.55, "s": 0.32, "h": 0.09, "o": 0.09, "c": 0.12, "t": 0.35}


def _blep(t, dt):
    """Polynomial band-limited step correction, so that pulses do not alias badly."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def envelope(inst, gate):
    """ADSR gain per sample for a note held `gate` samples, with its release after it."""
    a = max(1, int(inst["a"] * RATE))
    d = max(1, int(inst["d"] * RATE))
    r = max(1, int(inst["r"] * RATE))
    s = inst["s"]
    env = []
    for i in range(gate):
        if i < a:
            env.append(i / a)
        elif i < a + d:
            env.append(1.0 - (1.0 - s) * (i - a) / d)
        else:
            env.append(s)
    last = env[-1] if env else 0.0
    env.extend(last * (1.0 - i / r) for i in range(r))
    return env


def tone(inst, midi, gate):
    freq = 440.0 * 2.0 ** ((midi - 69) / 12.0)
    env = envelope(inst, gate)
    dt0 = freq / RATE
    vib = inst["vib"]
    out = [0.0] * len(env)
    phase = 0.0
    duty = inst["duty"]
    pulse = inst["wave"] == "pulse"
    for i, gain in enumerate(env):
        dt = dt0
        if vib and i > vib[2] * RATE:
            dt = dt0 * 2.0 ** (vib[0] * math.sin(2 * math.pi * vib[1] * (i / RATE - vib[2])) / 12.0)
        if pulse:
            v = 1.0 if phase < duty else -1.0
            v += _blep(phase, dt)
            v -= _blep((phase - duty) % 1.0, dt)
        else:
            v = 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
        out[i] = v * gain
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
    return out


def drum(kind, seed):
    rnd = random.Random(seed)
    out = []
    if kind == "k":  # kick: a sine dropping from 160 to 45 Hz with a click
        n, phase = int(0.22 * RATE), 0.0
        for i in range(n):
            t = i / RATE
            phase += (45.0 + 115.0 * math.exp(-t / 0.025)) / RATE
            click = rnd.uniform(-1, 1) * math.exp(-t / 0.002) * 0.3
            out.append(math.sin(2 * math.pi * phase) * math.exp(-t / 0.075) + click)
    elif kind == "s":  # snare: grainy noise and a short tone
        n, held, phase = int(0.22 * RATE), 0.0, 0.0
        for i in range(n):
            t = i / RATE
            if i % 2 == 0:
                held = rnd.uniform(-1, 1)
            phase += 185.0 / RATE
            body = (4.0 * (phase % 1.0) - 1.0 if phase % 1.0 < 0.5 else 3.0 - 4.0 * (phase % 1.0))
            out.append(held * 0.8 * math.exp(-t / 0.065) + body * 0.55 * math.exp(-t / 0.03))
    elif kind == "t":  # tom: a falling triangle
        n, phase = int(0.3 * RATE), 0.0
        for i in range(n):
            t = i / RATE
            phase += (95.0 + 70.0 * math.exp(-t / 0.05)) / RATE
            p = phase % 1.0
            out.append((4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p) * math.exp(-t / 0.11))
    else:  # hats and crash: high-passed white noise
        length = {"h": 0.05, "o": 0.3, "c": 1.6}[kind]
        tau = {"h": 0.011, "o": 0.09, "c": 0.45}[kind]
        prev = 0.0
        for i in range(int(length * RATE)):
            x = rnd.uniform(-1, 1)
            out.append((x - prev) * 0.5 * math.exp(-i / RATE / tau))
            prev = x
    # let every sound end at zero
    fade = min(len(out), int(0.004 * RATE))
    for i in range(fade):
        out[-1 - i] *= i / fade
    return out


class Mixer:
    def __init__(self, length):
        self.left = [0.0] * length
        self.right = [0.0] * length
        self.send = [0.0] * length  # into the echo

    def add(self, start, sound, vol, pan, echo=0.0):
        end = min(start + len(sound), len(self.left))
        sound = sound[:end - start]
        gl = vol * math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        gr = vol * math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        self.left[start:end] = [a + b * gl for a, b in zip(self.left[start:end], sound)]
        self.right[start:end] = [a + b * gr for a, b in zip(self.right[start:end], sound)]
        if echo:
            g = vol * echo
            self.send[start:end] = [a + b * g for a, b in zip(self.send[start:end], sound)]

    def echo(self, delay, feedback):
        """Ping-pong echo: the send comes back left after `delay` samples, right after twice
        that, and so on, each time `feedback` quieter."""
        s = self.send
        wet = [0.0] * len(s)
        for i in range(delay, len(s)):
            wet[i] = s[i - delay] + wet[i - delay] * feedback
        n = len(s)
        self.left[delay:] = [a + b for a, b in zip(self.left[delay:], wet[:n - delay])]
        right = [0.0] * delay + [w * feedback for w in wet[:n - delay]]
        self.right[delay:] = [a + b for a, b in zip(self.right[delay:], right[delay:])]


# --- songs ----------------------------------------------------------------------------------

class Song:
    def __init__(self, data):
        self.title = data["title"]
        self.bpm = data["bpm"]
        self.loop = data.get("loop", False)
        self.sections = data["sections"]
        self.order = data["order"]
        self.sixteenth = RATE * 60.0 / self.bpm / 4.0  # samples, not rounded
        self.parts = []  # (section start in sixteenths, name, events)
        self.hits = []  # (sixteenth, drum, accent)
        self.length16 = 0
        for name in self.order:
            if name not in self.sections:
                raise SongError("%s: no section %r" % (self.title, name))
            self._add_section(name, self.sections[name])

    def _add_section(self, name, sec):
        where = "%s, section %s" % (self.title, name)
        size = sec["bars"] * 16
        chords, total = parse_chords(sec["chords"])
        if total != size:
            raise SongError("%s: chords last %d sixteenths, the section %d" % (where, total, size))
        at = self.length16
        parts = []
        if "lead" in sec:
            lead, total = parse_line(sec["lead"])
            if total != size:
                raise SongError("%s: lead lasts %d sixteenths, the section %d" % (where, total, size))
            parts.append(("lead", lead))
            if sec.get("harmony"):
                parts.append(("harmony", harmony_part(chords, lead)))
        if "bass" in sec:
            parts.append(("bass", bass_part(chords, sec["bass"])))
        if "arp" in sec:
            parts.append(("arp", arp_part(chords, sec["arp"])))
        if sec.get("pad"):
            parts.append(("pad", pad_part(chords)))
        for inst, events in parts:
            for start, length, midi in events:
                self.parts.append((at + start, length, inst, midi))
        grooves = [(0, sec["bars"], sec.get("drums"))]
        if sec.get("fill"):
            grooves = [(0, sec["bars"] - 1, sec.get("drums")), (sec["bars"] - 1, 1, sec["fill"])]
        for first, bars, groove in grooves:
            if groove is None:
                continue
            for lane, hits in groove.items():
                hits = hits.replace("|", "").replace(" ", "")
                if len(hits) not in (16, 16 * bars):
                    raise SongError("%s: drum lane %s has %d steps" % (where, lane, len(hits)))
                for i in range(bars * 16):
                    c = hits[i % len(hits)]
                    if c in "xX":
                        self.hits.append((at + first * 16 + i, lane, c == "X"))
                    elif c != ".":
                        raise SongError("%s: bad drum step %r" % (where, c))
        if sec.get("crash"):
            self.hits.append((at, "c", True))
        self.length16 += size

    def sample(self, sixteenth):
        return round(sixteenth * self.sixteenth)

    def length(self):
        return self.sample(self.length16)

    def render(self):
        """Stereo samples (left, right) as float lists, peak-normalised to -1 dBFS."""
        total = self.length()
        tail = int(2.5 * RATE)
        mix = Mixer(total + tail)
        notes = {}
        for start, length, inst, midi in self.parts:
            voice = INSTRUMENTS[inst]
            gate = max(1, round(length * self.sixteenth * voice["legato"]))
            key = (inst, midi, gate)
            if key not in notes:
                notes[key] = tone(voice, midi, gate)
            mix.add(self.sample(start), notes[key], voice["vol"], voice["pan"], voice["echo"])
        sounds = {}
        for pos, lane, accent in self.hits:
            if lane not in sounds:
                sounds[lane] = drum(lane, seed=ord(lane))
            vol = DRUM_VOL[lane] * (1.0 if accent else 0.7)
            mix.add(self.sample(pos), sounds[lane], vol, DRUM_PAN[lane])
        mix.echo(self.sample(3), 0.35)  # a dotted eighth
        left, right = mix.left, mix.right
        if self.loop:
            # what rings past the end sounds at the start, as it will when the song repeats
            for channel in (left, right):
                for i in range(tail):
                    channel[i] += channel[total + i]
                del channel[total:]
        else:
            # keep the ring-out of the last notes, ending at silence
            end = total + tail
            while end > total and abs(left[end - 1]) < 1e-4 and abs(right[end - 1]) < 1e-4:
                end -= 1
            for channel in (left, right):
                del channel[end:]
                fade = min(len(channel) - total, int(0.05 * RATE))
                for i in range(fade):
                    channel[-1 - i] *= i / fade
        peak = max(max(map(abs, left)), max(map(abs, right)))
        gain = 10 ** (-1 / 20) / peak
        return [x * gain for x in left], [x * gain for x in right]


def write_wav(path, left, right):
    data = array.array("h", [0]) * (2 * len(left))
    data[0::2] = array.array("h", (int(round(x * 32767)) for x in left))
    data[1::2] = array.array("h", (int(round(x * 32767)) for x in right))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# Drum grooves: k kick, s snare, h closed hat, o open hat, t tom.
ROCK = {"k": "x.......x.x.....", "s": "....X.......X...", "h": "x.x.x.x.x.x.x.x."}
ROCK_FILL = {"k": "x.......x.......", "s": "....X...x.xxXxXX", "h": "x.x.x.x........."}
FOUR = {"k": "X...x...X...x...", "s": "....X.......X...", "h": "xxXxxxXxxxXxxxXx",
        "o": "..x...x...x...x."}
FOUR_FILL = {"k": "X...x...X.......", "s": "....X...XxXx....", "t": "............xxxx"}
SYNC = {"k": "x..x..x...x..x..", "s": "....X.......X..x", "h": "x.xxx.x.x.xxx.x."}
SYNC_FILL = {"k": "x..x..x.........", "s": "....X...X.X.XXXX", "h": "x.xxx.x........."}
HALF = {"k": "x.........x.....", "s": "........X.......", "h": "x...x...x...x..."}
SOFT = {"k": "x.......x.......", "s": "........x.......", "h": "..x...x...x...x."}
MARCH = {"k": "x.......x.......", "s": "....x..x....x.xx", "h": "x.x.x.x.x.x.x.x."}
MARCH_FILL = {"k": "x.......x.......", "s": "x.x.x.x.xxxxXXXX"}
ROLL = {"k": "x...x...x...x...", "s": "x.x.x.x.xxxxXXXX"}
ENDING = {"k": "X...............", "c": "X..............."}

SONGS = {
    # Title: calm but heroic, D major, loops: the last section leads back into the first.
    "m": {
        "title": "Brakmoor", "bpm": 96, "loop": True,
        "sections": {
            "intro": {"bars": 4, "chords": "D Bm G A", "arp": "up8", "pad": True,
                      "bass": "whole"},
            "a": {"bars": 8, "chords": "D A Bm G D A G A", "arp": "up8", "pad": True,
                  "bass": "half", "drums": SOFT,
                  "lead": "d5:6 a4:2 d5:4 e5:4 | f#5:8 e5:4 c#5:4 | d5:6 c#5:2 b4:4 f#4:4 | "
                          "g4:4 a4:4 b4:4 d5:4 | a5:8 f#5:4 d5:4 | e5:6 f#5:2 e5:4 c#5:4 | "
                          "d5:4 b4:4 g5:6 f#5:2 | e5:12 r:4"},
            "b": {"bars": 8, "chords": "G A F#m Bm G A Em A", "arp": "up16", "pad": True,
                  "bass": "walk", "drums": MARCH, "fill": MARCH_FILL, "crash": True,
                  "lead": "b4:4 d5:4 g5:8 | a5:4 g5:4 f#5:4 e5:4 | f#5:6 e5:2 c#5:8 | "
                          "d5:4 f#5:4 b5:8 | b5:6 a5:2 g5:4 d5:4 | e5:4 f#5:4 g5:4 a5:4 | "
                          "b5:8 g5:4 e5:4 | c#6:4 b5:4 a5:8"},
            "a2": {"bars": 8, "chords": "D A Bm G D A G D", "arp": "up16", "pad": True,
                   "bass": "walk", "drums": MARCH, "harmony": True, "crash": True,
                   "lead": "d5:6 a4:2 d5:4 e5:4 | f#5:8 e5:4 c#5:4 | d5:6 c#5:2 b4:4 f#4:4 | "
                           "g4:4 a4:4 b4:4 d5:4 | a5:8 f#5:4 d5:4 | e5:6 f#5:2 e5:4 c#5:4 | "
                           "d5:4 b4:4 g5:6 a5:2 | d6:16"},
            "outro": {"bars": 4, "chords": "Bm G Em A", "arp": "up8", "pad": True,
                      "bass": "half", "drums": SOFT,
                      "lead": "f#5:16 | d5:16 | e5:8 g5:8 | a5:12 r:4"},
        },
        "order": ["intro", "a", "b", "a2", "outro"],
    },
    # Game 1: driving, E minor, 152 bpm.
    "game1": {
        "title": "Bandits Rising", "bpm": 152,
        "sections": {
            "intro": {"bars": 4, "chords": "Em C D B", "bass": "drive", "arp": "up16",
                      "drums": ROCK, "fill": ROCK_FILL},
            "a": {"bars": 8, "chords": "Em C D Em Em C D B", "bass": "drive", "arp": "up16",
                  "drums": ROCK, "crash": True,
                  "lead": "e5:3 b4:1 e5:2 g5:2 f#5:2 e5:2 d5:2 e5:2 | "
                          "c5:3 e5:1 g5:2 c6:2 b5:4 g5:4 | "
                          "a5:3 f#5:1 d5:2 f#5:2 a5:2 b5:2 a5:2 f#5:2 | g5:6 f#5:2 e5:8 | "
                          "e5:3 b4:1 e5:2 g5:2 f#5:2 e5:2 d5:2 e5:2 | "
                          "c5:3 e5:1 g5:2 c6:2 b5:4 c6:2 d6:2 | e6:4 d6:2 b5:2 a5:4 f#5:4 | "
                          "d#5:4 f#5:4 b5:8"},
            "b": {"bars": 8, "chords": "C D Bm Em C D B B", "bass": "gallop", "arp": "up16",
                  "drums": ROCK, "fill": ROCK_FILL, "harmony": True, "crash": True,
                  "lead": "g5:8 e5:4 g5:4 | a5:8 f#5:4 d5:4 | b5:6 a5:2 f#5:8 | "
                          "g5:4 f#5:4 e5:8 | e6:8 d6:4 c6:4 | d6:8 c6:4 a5:4 | "
                          "b5:4 a5:4 f#5:4 d#5:4 | f#5:4 b5:4 d#6:8"},
            "break": {"bars": 8, "chords": "Em Em C C Am Am B B", "bass": "whole",
                      "arp": "updown16", "pad": True, "drums": HALF, "fill": ROLL},
            "end": {"bars": 1, "chords": "Em", "bass": "whole", "drums": ENDING,
                    "lead": "e5:16"},
        },
        "order": ["intro", "a", "b", "a", "break", "b", "a", "end"],
    },
    # Game 2: syncopated, C minor, 140 bpm.
    "game2": {
        "title": "Heavy Carriers", "bpm": 140,
        "sections": {
            "intro": {"bars": 4, "chords": "Cm Ab Bb G", "bass": "pump", "drums": SYNC,
                      "fill": SYNC_FILL},
            "a": {"bars": 8, "chords": "Cm Ab Bb G Cm Ab Bb G", "bass": "pump", "arp": "up8",
                  "drums": SYNC, "crash": True,
                  "lead": "c5:2 r:2 c5:2 eb5:2 g5:4 f5:2 eb5:2 | "
                          "eb5:2 r:2 eb5:2 f5:2 ab5:4 g5:2 f5:2 | "
                          "f5:2 r:2 f5:2 g5:2 bb5:4 ab5:2 g5:2 | g5:4 d5:4 b4:4 d5:4 | "
                          "c6:4 bb5:2 g5:2 eb5:4 g5:4 | ab5:4 g5:2 f5:2 eb5:4 c5:4 | "
                          "d5:4 f5:2 bb5:2 d6:4 bb5:4 | b5:8 d6:4 b5:4"},
            "b": {"bars": 8, "chords": "Fm Cm Ab Bb Fm Cm Ab G", "bass": "octaves",
                  "arp": "up16", "drums": SYNC, "fill": SYNC_FILL, "harmony": True,
                  "crash": True,
                  "lead": "ab5:6 g5:2 f5:8 | g5:6 f5:2 eb5:8 | c6:4 bb5:4 ab5:4 g5:4 | "
                          "f5:8 d5:8 | ab5:4 c6:4 f6:4 eb6:4 | d6:4 c6:4 g5:8 | "
                          "ab5:4 c6:4 eb6:4 c6:4 | d6:8 b5:8"},
            "break": {"bars": 4, "chords": "Cm Ab Bb G", "bass": "pump", "drums": SYNC,
                      "fill": SYNC_FILL},
            "end": {"bars": 1, "chords": "Cm", "bass": "whole", "drums": ENDING,
                    "lead": "c5:16"},
        },
        "order": ["intro", "a", "a", "b", "break", "a", "b", "end"],
    },
    # Game 3: fast, F# minor, 170 bpm.
    "game3": {
        "title": "Splash One", "bpm": 170,
        "sections": {
            "intro": {"bars": 4, "chords": "F#m D E C#", "bass": "octaves", "arp": "up16",
                      "drums": FOUR, "fill": FOUR_FILL},
            "a": {"bars": 8, "chords": "F#m D E C# F#m D E C#", "bass": "octaves",
                  "arp": "up16", "drums": FOUR, "crash": True,
                  "lead": "f#5:2 a5 c#6 a5 f#5 a5 c#6 e6 | d6:4 c#6:2 b5 a5:4 f#5 | "
                          "e5:2 g#5 b5 g#5 e5 g#5 b5 e6 | c#6:4 g#5 f5 g#5 | "
                          "f#5:2 a5 c#6 a5 f#5 a5 c#6 e6 | d6:4 e6:2 f#6 e6:4 d6 | "
                          "c#6:4 b5:2 a5 b5:4 g#5 | c#6:8 r:4 c#5:4"},
            "b": {"bars": 8, "chords": "Bm E A F#m Bm E C# C#", "bass": "drive",
                  "arp": "updown16", "drums": FOUR, "fill": FOUR_FILL, "harmony": True,
                  "crash": True,
                  "lead": "d6:8 c#6:4 b5 | b5:8 g#5 | c#6:8 b5:4 a5 | a5:8 f#5 | "
                          "f#6:8 e6:4 d6 | e6:8 d6:4 b5 | c#6:4 b5 g#5 f5 | g#5:8 c#6"},
            "break": {"bars": 8, "chords": "F#m F#m D D E E C# C#", "bass": "half",
                      "arp": "up16", "pad": True, "drums": HALF, "fill": ROLL},
            "end": {"bars": 1, "chords": "F#m", "bass": "whole", "drums": ENDING,
                    "lead": "f#5:16"},
        },
        "order": ["intro", "a", "a", "b", "break", "a", "b", "end"],
    },
}


def main():
    parser = argparse.ArgumentParser(description="Renders a song of the game to a WAV file.")
    parser.add_argument("song", nargs="?", choices=sorted(SONGS))
    parser.add_argument("out", nargs="?")
    parser.add_argument("--list", action="store_true", help="print name, length and title of each song")
    args = parser.parse_args()
    if args.list:
        for name in SONGS:
            song = Song(SONGS[name])
            print("%s\t%.3f\t%s" % (name, song.length() / RATE, song.title))
        return
    if not args.song or not args.out:
        parser.error("give a song and an output file, or --list")
    song = Song(SONGS[args.song])
    left, right = song.render()
    write_wav(args.out, left, right)
    print("%s: %s, %d bars at %d bpm, %.2f s%s" % (args.out, song.title, song.length16 // 16,
                                                  song.bpm, len(left) / RATE,
                                                  ", loops" if song.loop else ""))


if __name__ == "__main__":
    main()
