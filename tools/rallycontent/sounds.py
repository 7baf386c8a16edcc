"""Sounds and music: sox synthesis, espeak-ng voices, mixed and normalised here.

Every sound is mixed as mono at 22050 Hz, normalised to the loudness of its role (effects and
voices loudest, the arena's crowd and the menu music under them) and shipped as Ogg Vorbis, which
the desktop and the browser builds both read. The peak is measured again on the decoded OGG: the
encoder may overshoot a little, so a file that comes back above the ceiling is scaled and encoded
again. sox runs with -R (repeatable random streams and Ogg serials) and no dither, so a rebuild
gives the same bytes.
"""
import array
import json
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 22050
PEAK = 0.89  # -1 dBFS, the ceiling of every shipped file after decoding
OGG_QUALITY = "3"  # Vorbis quality: clean for voices and synthesis at 22 kHz, a third of the WAV size
# Loudness (RMS of full scale) by role. The bout's crowd and the menu music sit well under the
# effects so that a blow or a voice always reads over them, and so that the sum stays in range.
RMS_EFFECT = 0.16
RMS_BLOW = 0.2
RMS_CUE = 0.12    # whistle, button, map touch
RMS_AMBIENT = 0.045
RMS_MUSIC = 0.075
VOICE = {"female": ["-v", "en-us+f3", "-p", "62"], "male": ["-v", "en-us+m3", "-p", "38"]}

EFFORT = {  # group: per sex, three (spoken sound, synth layer)
    "fistsounds": ["Hah!", "Hyah!", "Tah!"],
    "kicksounds": ["Hyaah!", "Hoo-ah!", "Kyah!"],
    "hitsounds": ["Oof!", "Ugh!", "Argh!"],
    "jumpsounds": ["Hup!", "Hop!", "Yah!"],
    "diesounds": ["Nooooo!", "Aaargh... my campaign!", "Recount... I demand a recount!"],
    "blocksounds": ["Hmph!", "Not today!", "Nope!"],
}
TAUNTS = {
    "female": ["I have a plan, and it starts with you losing!", "The polls are closing on you!",
               "Time to count the votes!"],
    "male": ["Vote for me, and nobody gets hurt!", "My opponent is all talk!", "This is my town hall now!"],
}
WINS = {
    "female": ["The people have spoken!", "What a landslide!", "Thank you, voters!"],
    "male": ["Victory for the voters!", "Four more years!", "That is how you win a debate!"],
}
LAYER = {"fistsounds": "whoosh", "kicksounds": "whoosh_low", "hitsounds": "thump", "jumpsounds": "rise",
         "diesounds": "thud_late", "blocksounds": "thud", "tauntsound": None, "winsounds": "cheer"}


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_raw(path):
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    return [s / 32768.0 for s in a]


def sox_synth(tmp, name, args):
    """Runs `sox -n` with the given effect chain; returns float samples."""
    out = os.path.join(tmp, name + ".raw")
    run(["sox", "-R", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", out] + args)
    return read_raw(out)


def sox_convert(tmp, src, name, effects=()):
    out = os.path.join(tmp, name + ".raw")
    run(["sox", "-R", "-D", src, "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", out] + list(effects))
    return read_raw(out)


def speak(tmp, sex, text, name, speed=165, effects=()):
    wav = os.path.join(tmp, name + "_voice.wav")
    run(["espeak-ng"] + VOICE[sex] + ["-s", str(speed), "-w", wav, text])
    return sox_convert(tmp, wav, name, ["highpass", "90", "compand", "0.02,0.2", "6:-70,-60,-20", "-5", "-90", "0.1"]
                       + list(effects))


def layer(tmp, kind, name):
    if kind == "whoosh":
        return sox_synth(tmp, name, ["synth", "0.28", "pinknoise", "band", "-n", "1800", "1200", "fade", "q", "0.06",
                                     "0.28", "0.18", "gain", "-6"])
    if kind == "whoosh_low":
        return sox_synth(tmp, name, ["synth", "0.36", "brownnoise", "band", "-n", "700", "600", "fade", "q", "0.1",
                                     "0.36", "0.22", "gain", "-3"])
    if kind == "thump":
        return sox_synth(tmp, name, ["synth", "0.22", "sine", "120-45", "fade", "p", "0", "0.22", "0.2",
                                     "overdrive", "10"])
    if kind == "thud":
        return sox_synth(tmp, name, ["synth", "0.16", "brownnoise", "lowpass", "500", "fade", "p", "0", "0.16", "0.14"])
    if kind == "thud_late":
        return [0.0] * int(0.9 * RATE) + sox_synth(tmp, name, ["synth", "0.4", "sine", "80-35", "fade", "p", "0", "0.4",
                                                                "0.35", "overdrive", "8"])
    if kind == "rise":
        return sox_synth(tmp, name, ["synth", "0.3", "pinknoise", "band", "-n", "1200", "900", "fade", "p", "0.1",
                                     "0.3", "0.15", "gain", "-10"])
    if kind == "cheer":
        return crowd(tmp, name, 2.2, cheer=True)
    raise ValueError(kind)


def crowd(tmp, name, seconds, cheer=False):
    args = ["synth", "%.2f" % seconds, "pinknoise", "band", "-n", "1100", "1400", "tremolo", "3.3", "40"]
    if cheer:
        args += ["fade", "q", "0.3", "%.2f" % seconds, "1.0"]
    return sox_synth(tmp, name, args + ["gain", "-8"])


def mix(*tracks, gains=None):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for k, t in enumerate(tracks):
        g = gains[k] if gains else 1.0
        for i, s in enumerate(t):
            out[i] += s * g
    return out


def normalise(samples, rms_target=0.16):
    """Scales towards a common loudness, never past -1 dBFS peak."""
    peak = max(1e-9, max(abs(s) for s in samples))
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples))) or 1e-9
    gain = min(PEAK / peak, rms_target / rms)
    return [s * gain for s in samples]


def write_wav(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())
    return len(samples) / RATE


def decoded_levels(path):
    """(peak, RMS) of a sound file as a player decodes it, as fractions of full scale."""
    tmp = path + ".levels.raw"
    try:
        run(["sox", "-D", path, "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", tmp])
        samples = read_raw(tmp)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    if not samples:
        return 0.0, 0.0
    return max(abs(s) for s in samples), math.sqrt(sum(s * s for s in samples) / len(samples))


def write_ogg(path, samples, tmp):
    """Encodes to Ogg Vorbis; scales down and encodes again while the decoded peak tops PEAK."""
    wav = os.path.join(tmp, os.path.basename(path) + ".wav")
    for _ in range(4):
        seconds = write_wav(wav, samples)
        run(["sox", "-R", "-D", wav, "-C", OGG_QUALITY, path])
        peak = decoded_levels(path)[0]
        if peak <= PEAK:
            return seconds
        samples = [s * (PEAK / peak) * 0.98 for s in samples]
    raise RuntimeError("cannot bring %s under the peak ceiling" % path)


# ---------------------------------------------------------------- music: a brass-and-drum rally march
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(n):
    name, octave = n[:-1], int(n[-1])
    semis = NOTE[name[0]] + (1 if "#" in name else 0) - (1 if "b" in name[1:] else 0)
    return 440.0 * 2 ** ((semis + 12 * (octave + 1) - 69) / 12.0)


def _table(harmonics, size=1024):
    t = [sum(a * math.sin(2 * math.pi * h * i / size) for h, a in harmonics) for i in range(size)]
    peak = max(abs(x) for x in t)
    return [x / peak for x in t]


BRASS = _table([(1, 1.0), (2, 0.7), (3, 0.5), (4, 0.32), (5, 0.2), (6, 0.12)])
BASS = _table([(1, 1.0), (2, 0.35), (3, 0.1)])


def add_note(buf, start, dur, f, amp, table, attack=0.02, release=0.08):
    n = int(dur * RATE)
    s0 = int(start * RATE)
    size = len(table)
    step = f * size / RATE
    ph = 0.0
    total = len(buf)
    a_n, r_n = max(1, int(attack * RATE)), max(1, int(release * RATE))
    for i in range(n + r_n):
        env = min(1.0, i / a_n) * (1.0 if i < n else max(0.0, 1 - (i - n) / r_n)) * (0.85 + 0.15 * math.exp(-i / 2000))
        buf[(s0 + i) % total] += amp * env * table[int(ph) % size]
        ph += step


def add_drum(buf, start, kind, rnd):
    s0 = int(start * RATE)
    total = len(buf)
    if kind == "kick":
        for i in range(int(0.18 * RATE)):
            t = i / RATE
            buf[(s0 + i) % total] += 0.55 * math.exp(-t * 22) * math.sin(2 * math.pi * (50 + 90 * math.exp(-t * 30)) * t)
    else:
        amp = 0.22 if kind == "snare" else 0.09
        decay = 28 if kind == "snare" else 60
        for i in range(int(0.15 * RATE)):
            t = i / RATE
            buf[(s0 + i) % total] += amp * math.exp(-t * decay) * (rnd.uniform(-1, 1) + 0.4 * math.sin(2 * math.pi * 190 * t))


def rally_music(bars=32, bpm=120):
    beat = 60.0 / bpm
    total = int(bars * 4 * beat * RATE)
    buf = [0.0] * total
    rnd = random.Random(2024)
    prog = [("C", "E", "G"), ("F", "A", "C"), ("G", "B", "D"), ("C", "E", "G"),
            ("A", "C", "E"), ("F", "A", "C"), ("D", "F#", "A"), ("G", "B", "D")]
    melody = ["E5 G5 C6 G5", "A5 F5 C5 F5", "D5 G5 B5 D6", "C6 - G5 E5",
              "E5 A5 C6 A5", "F5 A5 C6 A5", "F#5 A5 D6 C6", "B5 A5 G5 D5"]
    for bar in range(bars):
        chord = prog[bar % 8]
        t0 = bar * 4 * beat
        for k, n in enumerate(chord):
            octave = "4" if n in ("C", "D", "E") or k else "3"
            add_note(buf, t0, 3.7 * beat, freq(n + octave), 0.07, BRASS, attack=0.05, release=0.12)
        root = chord[0] + "2"
        for b in range(4):
            add_note(buf, t0 + b * beat, 0.8 * beat, freq(root if b % 2 == 0 else chord[2] + "2"), 0.22, BASS)
            add_drum(buf, t0 + b * beat, "kick" if b % 2 == 0 else "snare", rnd)
            add_drum(buf, t0 + (b + 0.5) * beat, "hat", rnd)
            if b == 3 and bar % 2 == 1:
                add_drum(buf, t0 + (b + 0.75) * beat, "snare", rnd)
        if bar >= 8:  # the tune comes in after the intro, a fanfare line over the chords
            for b, n in enumerate(melody[bar % 8].split()):
                if n != "-":
                    add_note(buf, t0 + b * beat, 0.9 * beat, freq(n), 0.1, BRASS, attack=0.015)
    return buf  # notes past the end wrap to the start, so the loop is seamless


def fanfare(notes, step, tail=0.5):
    total = int((len(notes) * step + tail + 0.3) * RATE)
    buf = [0.0] * total
    for i, n in enumerate(notes):
        for k, nn in enumerate(n.split("+")):
            add_note(buf, i * step, step * (1.6 if i == len(notes) - 1 else 0.9), freq(nn), 0.2, BRASS,
                     attack=0.02, release=0.2)
    return buf


# ---------------------------------------------------------------- the whole list
def build_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for f in os.listdir(out_dir):
        if f.endswith((".wav", ".ogg")):
            os.remove(os.path.join(out_dir, f))
    manifest = {"format": "rallybrawl-sounds", "version": 1, "rate": RATE, "groups": {}, "scene": [], "files": {}}

    with tempfile.TemporaryDirectory() as tmp:
        def emit(name, samples, rms=RMS_EFFECT):
            seconds = write_ogg(os.path.join(out_dir, name), normalise(samples, rms), tmp)
            manifest["files"][name] = round(seconds, 3)
            return name

        for sex in ("female", "male"):
            groups = {}
            lines = dict(EFFORT, tauntsound=TAUNTS[sex], winsounds=WINS[sex])
            for group in ("fistsounds", "kicksounds", "hitsounds", "jumpsounds", "diesounds", "blocksounds",
                          "tauntsound", "winsounds"):
                files = []
                short = group.replace("sounds", "").replace("sound", "")
                for i, text in enumerate(lines[group]):
                    tag = "%s_%s_%d" % (sex, short, i)
                    speed = 150 if group in ("tauntsound", "winsounds", "diesounds") else 190
                    voice = speak(tmp, sex, text, tag, speed=speed + 8 * i)
                    kind = LAYER[group]
                    parts = [voice]
                    if kind:
                        parts.append(layer(tmp, kind, tag + "_fx"))
                    samples = mix(*parts, gains=[1.0, 0.5 if kind != "cheer" else 0.25][:len(parts)])
                    files.append(emit(tag + ".ogg", samples))
                groups[group] = files
            manifest["groups"][sex] = groups
        scene = []
        cheer = crowd(tmp, "cheer", 2.5, cheer=True)
        scene.append(emit("scene_0_cheer.ogg", cheer))
        scene.append(emit("scene_1_whistle.ogg", sox_synth(tmp, "whistle", [
            "synth", "0.5", "sine", "2600-3000", "tremolo", "28", "60", "fade", "q", "0.02", "0.5", "0.1"]), rms=RMS_CUE))
        voice = speak(tmp, "male", "Welcome to the rally!", "welcome", speed=145)
        scene.append(emit("scene_2_opening.ogg", mix(fanfare(["G4+C5", "G4+C5", "C5+E5", "E5+G5", "C5+E5+C6"], 0.22),
                                                     [0.0] * int(1.4 * RATE) + voice, cheer, gains=[1, 1.2, 0.3])))
        bell = sox_synth(tmp, "bell", ["synth", "1.2", "sine", "880", "sine", "mix", "1320", "fade", "p", "0", "1.2", "1.1"])
        fight = speak(tmp, "male", "Fight!", "fight", speed=140)
        scene.append(emit("scene_3_begin.ogg", mix(bell, fight, gains=[0.7, 1.0])))
        scene.append(emit("scene_4_won.ogg", mix(fanfare(["C5+E5", "E5+G5", "G5+C6", "E5+G5", "G5+C6+E6"], 0.18, 0.8),
                                                 cheer, gains=[1, 0.5])))
        lose = fanfare(["G4", "F#4", "F4", "E4"], 0.42, 0.6)
        scene.append(emit("scene_5_lost.ogg", lose))
        scene.append(emit("scene_6_spell.ogg", sox_synth(tmp, "spell", [
            "synth", "0.9", "sine", "300-1800", "sine", "mix", "450-2700", "tremolo", "14", "50", "fade", "q", "0.05",
            "0.9", "0.4", "reverb", "40"])))
        scene.append(emit("scene_7_blow.ogg", mix(layer(tmp, "thump", "blow_a"), sox_synth(tmp, "blow_b", [
            "synth", "0.12", "whitenoise", "lowpass", "2500", "fade", "p", "0", "0.12", "0.11"]), gains=[1, 0.7]), rms=RMS_BLOW))
        amb = crowd(tmp, "ambient", 24.0)
        fade_n = int(2.0 * RATE)  # fold the tail over the head so the loop has no seam
        loop = amb[:len(amb) - fade_n]
        for i in range(fade_n):
            w = i / fade_n
            loop[i] = loop[i] * w + amb[len(amb) - fade_n + i] * (1 - w)
        scene.append(emit("scene_8_ambient.ogg", loop, rms=RMS_AMBIENT))
        manifest["scene"] = scene
        manifest["music"] = emit("menu_music.ogg", rally_music(), rms=RMS_MUSIC)
        manifest["button"] = emit("button.ogg", sox_synth(tmp, "button", [
            "synth", "0.07", "square", "1400", "lowpass", "3000", "fade", "p", "0", "0.07", "0.05"]), rms=RMS_CUE)
        manifest["maptouch"] = emit("map_touch.ogg", sox_synth(tmp, "touch", [
            "synth", "0.18", "sine", "660-990", "fade", "p", "0", "0.18", "0.14"]), rms=RMS_CUE)
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
