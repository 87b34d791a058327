#!/usr/bin/env python3
"""Speaks and shapes the game's voice recordings: the radio conversation lines, the radio call
of level 2, the pilot's death cries and the enemies' taunts.

Speech comes from espeak-ng, the radio sound from sox. The words of the 25 conversation lines
are read from the comment block "Line texts for recording" in assets/levels/campaign.lvl; their
lengths, and everything about the other recordings, are in the tables below. Every file is
16-bit mono PCM at 16000 Hz and exactly as long as its table entry (16 frames per ms).

Usage: voices.py [--assets DIR] [NAME...]   (NAME like "3-2", "die" or "calls/1" limits the run)
Run it through make-sounds.sh, which checks that the tools are installed.
"""

import argparse
import math
import os
import re
import subprocess
import tempfile

RATE = 16000
FRAMES_PER_MS = RATE // 1000

# Conversation lines "stage-line": length in ms. Stages 1, 3, 5 are the pilot, 2 and 4 the base.
CONVERSATION = {
    "1-1": 3562, "1-2": 2365, "1-3": 1756, "1-4": 2664,
    "2-1": 2864, "2-2": 1527, "2-3": 1411, "2-4": 1317, "2-5": 1118,
    "3-1": 1726, "3-2": 1996, "3-3": 1607, "3-4": 1666, "3-5": 1936,
    "4-1": 1547, "4-2": 2145, "4-3": 2145, "4-4": 1487, "4-5": 1148, "4-6": 1367,
    "5-1": 1477, "5-2": 2165, "5-3": 3512, "5-4": 2145, "5-5": 1467,
}

# Speakers: espeak-ng voice, pitch (0-99), the words per minute they speak at when there is
# time (a line that would not fit is spoken faster), and how their radio sounds (CHAINS).
SPEAKERS = {
    "pilot": {"voice": "en-us+m3", "pitch": 50, "wpm": 170, "chain": "radio"},
    "base": {"voice": "en+m7", "pitch": 28, "wpm": 160, "chain": "radio"},
    "enemy": {"voice": "en+croak", "pitch": 12, "wpm": 125, "chain": "rough"},
    # a scared enemy pilot, for the pleas
    "coward": {"voice": "en-us+m1", "pitch": 70, "wpm": 200, "chain": "shaky"},
}

# Single recordings: file under assets/sound, length in ms (None: as long as the speech),
# speaker, style, text (espeak-ng reads [[...]] as phonemes). Styles:
#   radio  a plain radio line, padded with silence
#   taunt  spoken slowly, with an echo, padded with silence
#   fill   like taunt, but spoken just slowly enough to fill the whole length
#   cry    a drawn-out death cry, stretched to the length
SINGLES = [
    ("calls/1.wav", None, "base", "radio",
     "Red Leader, this is Base. You made it to level two. Stay sharp, the next wave is heavier."),
    ("argh1.wav", 1748, "pilot", "cry", "[[A:A:A:@@g]]"),
    ("argh2.wav", 989, "pilot", "cry", "[[V:V:g]]"),
    ("argh3.wav", 1407, "pilot", "cry", "[[n0:a:a:]]"),
    ("everseenlevel2.wav", 7194, "enemy", "fill",
     "Hah hah hah hah hah! Ever seen level 2? Hah hah hah! No? You never will! Hah hah hah hah!"),
    ("gotthem.wav", 1457, "enemy", "taunt", "Got them!"),
    ("shootthem.wav", 1637, "enemy", "taunt", "Shoot them!"),
    ("die.wav", 2215, "enemy", "taunt", "Die!"),
    ("saveus.wav", 2265, "coward", "taunt", "Save us!"),
    ("youarealldeadmeat.wav", 1930, "enemy", "taunt", "You are all dead meat!"),
    ("doyoulikethelensflare.wav", 2944, "enemy", "taunt", "Do you like the lens flare?"),
    ("ihaveawifeandchildren.wav", 2714, "coward", "taunt", "I have a wife and children!"),
]

# Radio layout of a line, in ms: key-up click, static before the words, static after them, the
# squelch burst when the key is released, and at least this much silence at the end. A line
# that would have to be spoken faster than FAST_WPM in the normal layout gets the tight one.
NORMAL = {"click": 30, "lead": 35, "tail": 30, "squelch": 90, "end": 10}
TIGHT = {"click": 20, "lead": 10, "tail": 10, "squelch": 60, "end": 0}
FAST_WPM = 300

# Voice shaping. radio: telephone band, compressed, lightly overdriven; rough: lower, narrower
# and dirtier, for the enemies; shaky: radio with a trembling voice; harsh: radio driven hard,
# for the death cries. Each leaves headroom before the compander and the filters so that nothing
# clips on the way; overdrive runs without "colour", which would add a DC offset.
_RADIO = ["sinc", "300-3400", "gain", "-n", "-6",
          "compand", "0.005,0.12", "6:-70,-70,-45,-25,-20,-9,0,-4", "-6", "-90", "0.005"]
CHAINS = {
    "radio": _RADIO + ["overdrive", "6", "0", "gain", "-4", "sinc", "300-3400", "norm", "-3"],
    "shaky": _RADIO + ["overdrive", "6", "0", "tremolo", "7", "30",
                       "gain", "-4", "sinc", "300-3400", "norm", "-3"],
    "harsh": _RADIO + ["overdrive", "16", "0", "gain", "-4", "sinc", "300-3400", "norm", "-3"],
    "rough": ["pitch", "-150", "sinc", "400-3000", "gain", "-n", "-6",
              "compand", "0.005,0.1", "6:-70,-70,-45,-22,-20,-8,0,-4", "-6", "-90", "0.005",
              "overdrive", "10", "0", "gain", "-4", "sinc", "350-3200", "norm", "-3"],
}
# Static under the voice (linear amplitude of the white noise before band-passing).
STATIC = {"radio": 0.014, "shaky": 0.02, "harsh": 0.025, "rough": 0.022}


def run(*args):
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0 or "clipped" in done.stderr:
        raise SystemExit("voices: %s failed:\n%s" % (" ".join(args), done.stderr))


def sox(*args):
    # -R: fixed seeds for the noise, so that the files do not change from run to run;
    # -D: no dither, so that silence stays digital silence.
    run("sox", "-R", "-D", *args)


def frames(path):
    out = subprocess.run(["soxi", "-s", path], check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def samples(ms):
    return "%ds" % (ms * FRAMES_PER_MS)


class Studio:
    """Makes intermediate files in a temporary directory."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.count = 0

    def temp(self, name):
        self.count += 1
        return os.path.join(self.tmp, "%04d-%s.wav" % (self.count, name))

    def synth(self, name, *effects):
        """A new 16 kHz mono file from sox's synth effect (sox -n)."""
        out = self.temp(name)
        sox("-r", str(RATE), "-c", "1", "-n", "-b", "16", out, *effects)
        return out

    def speak(self, text, speaker, wpm):
        """Plain speech at 16 kHz, the silence at both ends trimmed."""
        s = SPEAKERS[speaker]
        raw = self.temp("espeak")
        run("espeak-ng", "-v", s["voice"], "-p", str(s["pitch"]), "-s", str(wpm), "-w", raw, text)
        out = self.temp("speech")
        # -60 dB keeps quiet consonants at the ends ("th", "s").
        sox(raw, "-b", "16", out, "gain", "-6", "rate", "-v", str(RATE),
            "silence", "1", "0.003", "-60d", "reverse", "silence", "1", "0.003", "-60d", "reverse")
        return out

    def shape(self, speech, chain):
        """Radio sound. The speech gets room on either side for the filters to ring out, and
        what is left of that room after shaping is trimmed again."""
        out = self.temp("shaped")
        sox(speech, out, "pad", "0.06", "0.06", *CHAINS[chain],
            "silence", "1", "0.002", "-60d", "reverse", "silence", "1", "0.002", "-60d",
            "fade", "h", "0.002", "reverse", "fade", "h", "0.002")
        return out

    def fit(self, text, speaker, budget_ms, slowest):
        """The text spoken and shaped as slowly as possible, but not slower than `slowest` words
        per minute, so that it lasts at most budget_ms. Returns (file, wpm)."""
        budget = budget_ms * FRAMES_PER_MS
        best = None
        lo, hi = slowest, 450  # 450 is espeak-ng's fastest unaccelerated rate
        while lo <= hi:
            mid = (lo + hi) // 2
            path = self.shape(self.speak(text, speaker, mid), SPEAKERS[speaker]["chain"])
            if frames(path) <= budget:
                best = (path, mid)
                hi = mid - 1
            else:
                lo = mid + 1
        if best is None:
            raise SystemExit("voices: %r does not fit in %d ms even at 450 wpm" % (text, budget_ms))
        return best

    def click(self, ms):
        """Key-up: a short pop followed by a burst of noise that falls to the static level."""
        pop = self.synth("pop", "synth", "0.004", "square", "900", "vol", "0.5",
                         "fade", "0", "0.004", "0.003")
        burst = self.synth("burst", "synth", samples(ms - 4), "whitenoise", "vol", "0.3",
                           "sinc", "300-3400", "fade", "q", "0", "-0", "%.3f" % ((ms - 6) / 1000))
        out = self.temp("click")
        sox(pop, burst, out)
        return out

    def squelch(self, ms):
        """Key release: the loud hiss of an open squelch, cut off."""
        return self.synth("squelch", "synth", samples(ms), "whitenoise", "vol", "0.35",
                          "sinc", "250-3800", "fade", "t", "0.005", "-0", "0.02")

    def keyed(self, voice, chain, layout):
        """The voice with static under it and a little static before and after."""
        padded = self.temp("padded")
        sox(voice, padded, "pad", samples(layout["lead"]), samples(layout["tail"]))
        n = frames(padded)
        noise = self.synth("static", "synth", "%ds" % n, "whitenoise", "vol", str(STATIC[chain]),
                           "sinc", "300-3400", "tremolo", "5", "40")
        out = self.temp("keyed")
        sox("-m", "-v", "1", padded, "-v", "1", noise, out, "trim", "0", "%ds" % n)
        return out

    def transmission(self, voice, chain, layout):
        """Click, voice over static, squelch; without the silence at the end."""
        out = self.temp("transmission")
        sox(self.click(layout["click"]), self.keyed(voice, chain, layout),
            self.squelch(layout["squelch"]), out)
        return out

    def echo_tail(self, voice, ms):
        """The voice followed by its echo, `ms` long in all (for the enemies' taunts)."""
        out = self.temp("echo")
        sox(voice, out, "pad", "0", samples(ms), "echos", "0.8", "0.7", "180", "0.35", "360", "0.2",
            "trim", "0", samples(ms), "fade", "h", "0", "-0", "0.08", "norm", "-3")
        return out


def exact(src, dst, ms):
    """Writes src padded with silence to exactly ms milliseconds (it must not be longer)."""
    n = ms * FRAMES_PER_MS
    have = frames(src)
    if have > n:
        raise SystemExit("voices: %s: %d frames of sound do not fit in %d" % (dst, have, n))
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    sox(src, "-b", "16", "-e", "signed-integer", "-c", "1", "-r", str(RATE), dst,
        "pad", "0", "%ds" % (n - have))
    if frames(dst) != n:
        raise SystemExit("voices: %s has %d frames, not %d" % (dst, frames(dst), n))


def line_texts(lvl):
    """The conversation texts from the campaign: {"stage-line": text}."""
    texts, step, in_block = {}, None, False
    with open(lvl, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# Line texts for recording"):
                in_block = True
                continue
            if not in_block:
                continue
            if not line.startswith("#"):
                break
            m = re.match(r"#\s*step (\d+)\b", line)
            if m:
                step = int(m.group(1))
                continue
            m = re.match(r'#\s+(\d+)\s+"([^"]+)"', line)
            if m and step is not None:
                texts["%d-%s" % (step + 1, m.group(1))] = m.group(2)
    missing = sorted(set(CONVERSATION) - set(texts))
    extra = sorted(set(texts) - set(CONVERSATION))
    if missing or extra:
        raise SystemExit("voices: %s: lines without a text: %s; texts without a length: %s"
                         % (lvl, " ".join(missing) or "none", " ".join(extra) or "none"))
    return texts


def make_conversation(studio, name, text, ms, out):
    speaker = "pilot" if int(name.split("-")[0]) % 2 else "base"
    for layout in (NORMAL, TIGHT):
        voice, wpm = studio.fit(text, speaker, ms - sum(layout.values()), SPEAKERS[speaker]["wpm"])
        if wpm <= FAST_WPM:
            break
    exact(studio.transmission(voice, "radio", layout), out, ms)
    return "%s, %d wpm%s" % (speaker, wpm, ", tight" if layout is TIGHT else "")


def make_single(studio, ms, speaker, style, text, out):
    chain = SPEAKERS[speaker]["chain"]
    wpm = SPEAKERS[speaker]["wpm"]
    room = None if ms is None else ms - sum(NORMAL.values())  # for the voice
    if style == "radio":
        voice = studio.shape(studio.speak(text, speaker, wpm), chain)
        ms = math.ceil(frames(voice) / FRAMES_PER_MS) + sum(NORMAL.values())
    elif style in ("taunt", "fill"):
        slowest = 60 if style == "fill" else wpm
        voice, wpm = studio.fit(text, speaker, room - 150, slowest)  # at least 150 ms of echo
        voice = studio.echo_tail(voice, min(room, frames(voice) // FRAMES_PER_MS + 450))
    elif style == "cry":
        # Spoken slowly, stretched to fill the time, the pitch rising in panic and then
        # breaking, shaking, and driven hard.
        wpm, chain = 90, "harsh"
        speech = studio.speak(text, speaker, wpm)
        length = room - 40  # shaping adds a little at the ends
        half = length / 2000.0
        stretched = studio.temp("stretched")
        sox(speech, stretched, "tempo", "-s", "%.4f" % (frames(speech) / FRAMES_PER_MS / length),
            "bend", "0,300,%.3f" % half, "0,-500,%.3f" % (half - 0.01), "tremolo", "11", "35",
            "trim", "0", samples(length))
        voice = studio.shape(stretched, chain)
    else:
        raise ValueError(style)
    exact(studio.transmission(voice, chain, NORMAL), out, ms)
    return "%s, %d wpm%s" % (speaker, wpm, ", stretched" if style == "cry" else "")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Makes the voice recordings in assets/sound.")
    parser.add_argument("--assets", default=os.path.normpath(os.path.join(here, "..", "..", "assets")))
    parser.add_argument("names", nargs="*", help='only these, e.g. "3-2", "die", "calls/1"')
    args = parser.parse_args()
    only = set(args.names)
    texts = line_texts(os.path.join(args.assets, "levels", "campaign.lvl"))
    jobs = [("conversation/%s.wav" % name, name, ms, None, "conversation", texts[name])
            for name, ms in CONVERSATION.items()]
    jobs += [(path, os.path.splitext(path)[0], ms, speaker, style, text)
             for path, ms, speaker, style, text in SINGLES]
    unknown = only - {name for _, name, *_ in jobs} - {os.path.basename(name) for _, name, *_ in jobs}
    if unknown:
        raise SystemExit("voices: no such recording: %s" % " ".join(sorted(unknown)))
    with tempfile.TemporaryDirectory(prefix="voices-") as tmp:
        studio = Studio(tmp)
        for path, name, ms, speaker, style, text in jobs:
            if only and name not in only and os.path.basename(name) not in only:
                continue
            out = os.path.join(args.assets, "sound", path)
            if style == "conversation":
                how = make_conversation(studio, name, text, ms, out)
            else:
                how = make_single(studio, ms, speaker, style, text, out)
            print("sound/%-32s %5d ms  %s: %s" % (path, frames(out) // FRAMES_PER_MS, how, text))


if __name__ == "__main__":
    main()
