"""fileconv run as a user runs it. What it writes is read with Debian's readers only: mido for
MIDI, soxi and sox for WAV, the PNG header for the sheet's size."""

import os
import random
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import mido

BIN = Path(os.environ.get("FILECONV_BIN", "build/bin"))
DATA = Path(os.environ.get("FILECONV_DATA", "build/data"))
TOOL = BIN / "fileconv"

SCORE_TICK_S = 69 * 6.4e-6  # the score player's interrupt period


def unit_seconds(counter=73, tempo=120):
    factor = int(781250 / counter / tempo + 0.5)
    return (factor & 0xFF) * SCORE_TICK_S


def piece(notes):
    """Piece file bytes from (start, end, pitch, spare) records."""
    return b"".join(struct.pack("<hhBB", *n) for n in notes)


def midi_notes(path):
    """(start s, end s, key, channel) of every note, each note-off ending the earliest sounding
    note of its channel and key."""
    mid = mido.MidiFile(str(path))
    out, sounding, t = [], {}, 0.0
    for msg in mid:  # merged, times in seconds
        t += msg.time
        if msg.type == "note_on" and msg.velocity > 0:
            sounding.setdefault((msg.channel, msg.note), []).append(len(out))
            out.append([t, None, msg.note, msg.channel])
        elif msg.type in ("note_off", "note_on"):
            open_ = sounding.get((msg.channel, msg.note))
            if open_:
                out[open_.pop(0)][1] = t
    return out


def soxi(path, flag):
    return subprocess.run(["soxi", flag, str(path)], capture_output=True, text=True, check=True).stdout.strip()


def sox_stats(path):
    err = subprocess.run(["sox", str(path), "-n", "stats"], capture_output=True, text=True, check=True).stderr
    stats = {}
    for line in err.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            stats[parts[0].strip()] = parts[1]
    return stats


class ToolCase(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = Path(self._dir.name)

    def tearDown(self):
        self._dir.cleanup()

    def run_tool(self, *args, ok=True):
        r = subprocess.run([str(TOOL), *map(str, args)], capture_output=True, text=True, cwd=self.dir)
        if ok:
            self.assertEqual(r.returncode, 0, r.stderr)
        return r

    def write(self, name, data):
        p = self.dir / name
        p.write_bytes(data)
        return p

    def refused(self, *args):
        """A refusal: exit 1, one line on stderr, no output and no part file left."""
        r = self.run_tool(*args, ok=False)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
        out = self.dir / args[-1]
        self.assertFalse(out.exists(), r.stderr)
        self.assertEqual([p.name for p in self.dir.iterdir() if p.name.endswith(".part")], [])
        return r.stderr


# An editor-made piece: sorted by start (equal starts in insertion order), spare 0. Pitch 22 is
# nested three times (two notes from 10, the second shorter, and one from 20) and sounds twice
# identically from 100; a gap of more than 255 units; a note from 0; seventeen identical notes
# (End pressed again and again), more than MIDI has channels for; a note to the last unit.
EDITOR_PIECE = [
    (0, 8, 1, 0),
    (10, 50, 22, 0),
    (10, 30, 22, 0),
    (10, 30, 30, 0),
    (20, 40, 22, 0),
    (30, 31, 60, 0),
    (100, 120, 22, 0),
    (100, 120, 22, 0),
    (400, 412, 13, 0),
] + [(600, 610, 40, 0)] * 17 + [(32700, 32766, 60, 0)]


class PieceMidi(ToolCase):
    def test_editor_piece_round_trip_and_times(self):
        src = self.write("a.not", piece(EDITOR_PIECE))
        # The default tempo, and the shortest unit (a factor of 1), where a tempo event in whole
        # microseconds drifts by half a unit over the piece's last time units.
        for args, tempo in [((), 120), (("--tempo", "10000"), 10000)]:
            with self.subTest(tempo=tempo):
                self.run_tool("piece-to-midi", src, "a.mid", *args)
                got = midi_notes(self.dir / "a.mid")
                unit = unit_seconds(tempo=tempo)
                self.assertEqual(len(got), len(EDITOR_PIECE))
                for (start, end, pitch, _), (s, e, key, channel) in zip(EDITOR_PIECE, got):
                    self.assertAlmostEqual(s, start * unit, delta=1e-4 + 5e-5 * s)
                    self.assertAlmostEqual(e, end * unit, delta=1e-4 + 5e-5 * e)
                    self.assertEqual(key, pitch + 35 + 12)  # pitch 22 sounds as MIDI 69, A 440
                    self.assertNotEqual(channel, 9)
                # Notes of one key that overlap are on separate channels, up to the 15 there are.
                self.assertEqual(len({c for _, _, k, c in got[1:5] if k == 69}), 3)
                self.assertEqual(len({c for _, _, k, c in got if k == 87}), 15)
                self.run_tool("midi-to-piece", "a.mid", "b.not", *args)
                self.assertEqual((self.dir / "b.not").read_bytes(), src.read_bytes())

    def test_demo_piece_at_other_playback_values(self):
        demo = (DATA / "demo.not").read_bytes()
        for args, counter, tempo, offset in [((), 73, 120, 35), (("--tempo", "60", "--offset", "40"), 73, 60, 40),
                                             (("--counter", "50"), 50, 120, 35)]:
            with self.subTest(args=args):
                self.run_tool("piece-to-midi", DATA / "demo.not", "d.mid", *args)
                got = midi_notes(self.dir / "d.mid")
                records = [struct.unpack_from("<hhBB", demo, i) for i in range(0, len(demo), 6)]
                self.assertEqual(len(got), len(records))
                unit = unit_seconds(counter, tempo)
                for (start, end, pitch, _), (s, e, key, _) in zip(records, got):
                    self.assertAlmostEqual(s, start * unit, places=3)
                    self.assertAlmostEqual(e, end * unit, places=3)
                    self.assertEqual(key, pitch + offset + 12)
                self.run_tool("midi-to-piece", "d.mid", "d.not", *args)
                self.assertEqual((self.dir / "d.not").read_bytes(), demo)

    def test_the_committed_demo_midi_is_the_demo_piece(self):
        # README's example, docs/sounds/scorepad-demo.mid, stays what the tool makes of demo.not.
        self.run_tool("piece-to-midi", DATA / "demo.not", "demo.mid")
        committed = Path(__file__).resolve().parents[2] / "docs" / "sounds" / "scorepad-demo.mid"
        self.assertEqual((self.dir / "demo.mid").read_bytes(), committed.read_bytes(),
                         "remake it: build/bin/fileconv piece-to-midi build/data/demo.not docs/sounds/scorepad-demo.mid")

    def test_other_pieces_say_what_changes(self):
        records = [(50, 60, 5, 0), (10, 20, 7, 3), (5, 5, 9, 0), (30, 40, 0, 0), (-4, 2, 3, 0)]
        src = self.write("odd.not", piece(records) + b"\x01\x02")
        r = self.run_tool("piece-to-midi", src, "odd.mid")
        for words in ["pitch outside 1..60", "before time 0", "end is not after", "spare byte", "not in order",
                      "after the last whole record"]:
            self.assertIn(words, r.stdout)
        self.run_tool("midi-to-piece", "odd.mid", "back.not")
        self.assertEqual((self.dir / "back.not").read_bytes(), piece([(10, 20, 7, 0), (50, 60, 5, 0)]))


class MidiIn(ToolCase):
    def test_notes_beyond_the_piece_and_the_octaves_are_counted(self):
        mid = mido.MidiFile(ticks_per_beat=480)
        track = mido.MidiTrack()
        mid.tracks.append(track)
        track.append(mido.MetaMessage("set_tempo", tempo=500000))
        # 2,100 notes inside the octaves, then 3 below and 2 above, and one drum.
        keys = [48 + i % 60 for i in range(2100)] + [40, 41, 47, 108, 120]
        for k in keys:
            track.append(mido.Message("note_on", note=k, velocity=90, time=0))
            track.append(mido.Message("note_off", note=k, velocity=0, time=120))
        track.append(mido.Message("note_on", channel=9, note=36, velocity=90, time=0))
        track.append(mido.Message("note_off", channel=9, note=36, velocity=0, time=120))
        mid.save(str(self.dir / "big.mid"))
        r = self.run_tool("midi-to-piece", "big.mid", "big.not")
        self.assertIn("kept 2048 notes", r.stdout)
        self.assertIn("5 outside the five octaves", r.stdout)
        self.assertIn("52 beyond the 2,048", r.stdout)
        self.assertIn("1 on the drum channel", r.stdout)
        data = (self.dir / "big.not").read_bytes()
        self.assertEqual(len(data), 2048 * 6)
        # A quarter of 0.5 s is 120 ticks: 0.125 s a note, units of 39.3 ms.
        start, end, pitch, spare = struct.unpack_from("<hhBB", data, 6)
        unit = unit_seconds()
        self.assertEqual((start, end, pitch, spare), (round(0.125 / unit), round(0.25 / unit), 2, 0))


    def test_a_tempo_map_in_its_own_track(self):
        # As score editors export: format 1, the tempo map in track 0, notes in track 1.
        mid = mido.MidiFile(type=1, ticks_per_beat=480)
        tempo, notes = mido.MidiTrack(), mido.MidiTrack()
        mid.tracks += [tempo, notes]
        tempo.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
        tempo.append(mido.MetaMessage("set_tempo", tempo=250000, time=960))  # twice as fast from beat 2
        for key in (60, 62, 64):
            notes.append(mido.Message("note_on", note=key, velocity=80, time=0))
            notes.append(mido.Message("note_off", note=key, velocity=0, time=480))
        mid.save(str(self.dir / "map.mid"))
        self.run_tool("midi-to-piece", "map.mid", "map.not")
        data = (self.dir / "map.not").read_bytes()
        unit = unit_seconds()
        want = [(0.0, 0.5, 13), (0.5, 1.0, 15), (1.0, 1.25, 17)]  # seconds, pitch (key - 47)
        self.assertEqual([struct.unpack_from("<hhBB", data, i) for i in range(0, len(data), 6)],
                         [(round(s / unit), round(e / unit), p, 0) for s, e, p in want])


class PieceSound(ToolCase):
    def test_piece_plays_as_scorepad_plays_it(self):
        notes = [(1, 25, 22, 0), (13, 37, 29, 0), (25, 49, 34, 0)]
        self.write("p.not", piece(notes))
        (self.dir / "git").write_bytes((DATA / "git").read_bytes())
        self.run_tool("piece-to-wav", "p.not", "tool.wav")
        r = subprocess.run([str(BIN / "scorepad"), "--headless", "--audio-out", "prog.wav", "--keys",
                            "F7 'p.not' Enter Alt+2"], cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(soxi(self.dir / "tool.wav", "-r"), "48000")
        # Both from their first sound on: the same length and level.
        lengths = []
        for name in ["tool.wav", "prog.wav"]:
            subprocess.run(["sox", name, "t_" + name, "silence", "1", "1", "0"], cwd=self.dir, check=True)
            lengths.append(float(soxi(self.dir / ("t_" + name), "-D")))
        expected = 49 * unit_seconds()
        self.assertAlmostEqual(lengths[0], expected, delta=0.08)
        self.assertAlmostEqual(lengths[0], lengths[1], delta=0.05)
        a, b = sox_stats(self.dir / "t_tool.wav"), sox_stats(self.dir / "t_prog.wav")
        self.assertAlmostEqual(float(a["RMS lev dB"]), float(b["RMS lev dB"]), delta=0.3)
        self.assertGreater(float(a["RMS lev dB"]), -30)


FIGURE_BAR_ENDS = [32] * 8 + [25, 32]


class Drums(ToolCase):
    def test_midi_figures_on_the_drum_channel(self):
        self.run_tool("drums-to-midi", "f.mid")
        mid = mido.MidiFile(str(self.dir / "f.mid"))
        t, markers, channels = 0.0, [], set()
        for msg in mid:
            t += msg.time
            if msg.type == "marker":
                markers.append((msg.text, t))
            elif msg.type == "note_on":
                channels.add(msg.channel)
        self.assertEqual(channels, {9})
        step = round(7300 / 120) / 1000  # drumkit's step delay at tempo 120
        starts = [sum(FIGURE_BAR_ENDS[:f]) * step for f in range(10)]
        self.assertEqual([m[0] for m in markers], ["figure %d" % f for f in range(10)])
        for (_, at), want in zip(markers, starts):
            self.assertAlmostEqual(at, want, places=4)
        # Figure 1 "D***C**CD***..." at tempo 200: open hi-hat on step 1, closed on step 5.
        self.run_tool("drums-to-midi", "one.mid", "--figure", "1", "--tempo", "200")
        notes = midi_notes(self.dir / "one.mid")
        step = round(7300 / 200) / 1000
        self.assertEqual([(round(s / step), k) for s, _, k, _ in notes[:3]], [(0, 46), (4, 42), (7, 42)])

    def test_wav_is_the_sequencer_playing_the_bars(self):
        for figure in (None, 0, 8):  # all ten one after another, or one bar
            with self.subTest(figure=figure):
                args = () if figure is None else ("--figure", figure)
                self.run_tool("drums-to-wav", "d.wav", "--kit", DATA, *args)
                self.assertEqual(soxi(self.dir / "d.wav", "-r"), "48000")
                steps = sum(FIGURE_BAR_ENDS) if figure is None else FIGURE_BAR_ENDS[figure]
                length = float(soxi(self.dir / "d.wav", "-D"))
                self.assertGreater(length, (steps - 4) * 0.061)  # the last steps may be rests
                self.assertLess(length, steps * 0.061 + 1.2)  # the last hit rings out, at most a cymbal
                self.assertGreater(float(sox_stats(self.dir / "d.wav")["RMS lev dB"]), -35)


class Signals(ToolCase):
    def test_round_trips_give_the_same_bytes(self):
        rnd = random.Random(7)
        cases = [  # conversion pair, options, bytes, rate, bits
            ("wavelab", (), 4096, 9766, 16),
            ("wavelab", ("--playback",), 2048, 10000, 16),
            ("phonbase", (), 3001, 9766, 8),
            ("phonbase", ("--e",), 777, 5040, 8),
            ("phonbase", ("/e", "--playback"), 100, 5000, 8),
        ]
        for kind, opts, size, rate, bits in cases:
            with self.subTest(kind=kind, opts=opts):
                sig = self.write("s", bytes(rnd.randrange(256) for _ in range(size)))
                self.run_tool(kind + "-to-wav", sig, "s.wav", *opts)
                self.assertEqual(soxi(self.dir / "s.wav", "-r"), str(rate))
                self.assertEqual(soxi(self.dir / "s.wav", "-b"), str(bits))
                self.assertEqual(int(soxi(self.dir / "s.wav", "-s")), size * 8 // bits)
                self.run_tool("wav-to-" + kind, "s.wav", "back", *opts)
                self.assertEqual((self.dir / "back").read_bytes(), sig.read_bytes())

    def test_other_rates_are_resampled_and_long_files_cut(self):
        subprocess.run(["sox", "-n", "-r", "48000", "-b", "16", "sine.wav", "synth", "1", "sine", "440", "vol", "0.5"],
                       cwd=self.dir, check=True)
        r = self.run_tool("wav-to-wavelab", "sine.wav", "w")
        self.assertIn("resampled", r.stdout)
        self.assertIn("dither", r.stdout)
        samples = (self.dir / "w").stat().st_size // 2
        self.assertEqual(samples, 9792)  # 9,766 samples in whole blocks of 64
        self.run_tool("wavelab-to-wav", "w", "w.wav")
        s = sox_stats(self.dir / "w.wav")
        self.assertAlmostEqual(float(s["RMS lev dB"]), -9.03, delta=0.1)  # a sine at half scale
        subprocess.run(["sox", "-n", "-r", "10000", "-b", "16", "long.wav", "synth", "9", "sine", "300"],
                       cwd=self.dir, check=True)
        r = self.run_tool("wav-to-phonbase", "long.wav", "p", "--playback")
        self.assertNotIn("resampled", r.stdout)
        self.assertIn("cut to 65,024 samples", r.stdout)
        self.assertEqual((self.dir / "p").stat().st_size, 65024)


class Speech(ToolCase):
    def test_dictionary_and_description_are_spoken(self):
        r = self.run_tool("speak", DATA / "demovoc.c7", "out")
        wavs = sorted((self.dir / "out").glob("demovoc-*.wav"))
        self.assertEqual(len(wavs), 17)
        self.assertIn("17 elements", r.stdout)
        for w in wavs[:3]:
            self.assertEqual(soxi(w, "-r"), "48000")
            self.assertGreater(float(soxi(w, "-D")), 0.2)
            self.assertGreater(float(sox_stats(w)["RMS lev dB"]), -40)
        # A description of phonemes 0 (А) and 1 (О), each of length code 3.
        self.write("ao.pc7", bytes([100, 0, 0x60, 1, 0x60]))
        self.run_tool("speak", "ao.pc7", "ao.wav")
        self.assertGreater(float(soxi(self.dir / "ao.wav", "-D")), 0.05)
        self.assertGreater(float(sox_stats(self.dir / "ao.wav")["RMS lev dB"]), -40)

    def test_basis_sheet_and_phoneme_sounds(self):
        r = self.run_tool("basis-sheet", DATA, "sheet.png")
        periods = (DATA / "BASREZ.C7").stat().st_size // 128
        self.assertIn("%d periods" % periods, r.stdout)
        head = (self.dir / "sheet.png").read_bytes()[:24]
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (16 * 136, (periods + 15) // 16 * 80))
        # The phonemes up to the first "***": a copy of the basis whose names end after twelve.
        basis = self.dir / "basis"
        basis.mkdir()
        for name in ["BASREZ.C7", "phonlen.c7"]:
            (basis / name).write_bytes((DATA / name).read_bytes())
        names = bytearray((DATA / "phonema.c7").read_bytes())
        names[48:52] = b"\x03***"
        (basis / "phonema.c7").write_bytes(bytes(names))
        self.run_tool("basis-sounds", basis, "ph")
        wavs = sorted((self.dir / "ph").glob("*.wav"))
        self.assertEqual(len(wavs), 12)
        self.assertEqual(wavs[0].name.split("-")[0], "000")
        # Each held for its length: a longer length code gives a longer sound.
        lengths = (DATA / "phonlen.c7").read_bytes()
        by_code = {}
        for w in wavs:
            self.assertGreater(float(sox_stats(w)["RMS lev dB"]), -50)
            by_code.setdefault(lengths[int(w.name[:3])] & 7, []).append(float(soxi(w, "-D")))
        codes = sorted(by_code)
        self.assertGreater(len(codes), 1)
        self.assertGreater(min(by_code[codes[-1]]), max(by_code[codes[0]]))


def real48(value_bytes):
    """The value of a 6-byte real."""
    exp = value_bytes[0]
    if exp == 0:
        return 0.0
    mant = int.from_bytes(value_bytes[1:6], "little")
    sign = -1 if mant & (1 << 39) else 1
    mant &= (1 << 39) - 1
    return sign * (1 + mant / 2 ** 39) * 2.0 ** (exp - 129)


class ParamTable(ToolCase):
    def test_round_trip_and_an_edit(self):
        rnd = random.Random(3)
        rows = b""
        for i in range(96):
            freq = bytes([rnd.randrange(256) for _ in range(6)])
            dur = bytes([0, 1, 2, 3, 4, 5]) if i == 5 else bytes([rnd.randrange(256) for _ in range(6)])  # a zero with bits
            rows += struct.pack("<h", rnd.randrange(-5, 100)) + freq + dur
        filler = bytes(rnd.randrange(256) for _ in range(192))
        for name, data in [("default", (DATA / "PARAM.TAB").read_bytes()), ("odd", rows + filler)]:
            with self.subTest(name=name):
                tab = self.write("PARAM.TAB", data)
                self.run_tool("param-to-csv", tab, "p.csv")
                lines = (self.dir / "p.csv").read_text().splitlines()
                self.assertEqual(lines[0], "row,table,frequency_hz,duration_s,frequency_bytes,duration_bytes")
                for line in lines[1:97]:
                    f = line.split(",")
                    self.assertEqual(float(f[2]), real48(bytes.fromhex(f[4])))
                self.run_tool("csv-to-param", "p.csv", "BACK.TAB")
                self.assertEqual((self.dir / "BACK.TAB").read_bytes(), data)
        # An edited frequency is encoded afresh; its bytes column may stay as it was.
        lines = (self.dir / "p.csv").read_text().splitlines()
        f = lines[1].split(",")
        f[2] = "440.5"
        lines[1] = ",".join(f)
        (self.dir / "e.csv").write_text("\r\n".join(lines) + "\r\n")
        self.run_tool("csv-to-param", "e.csv", "E.TAB")
        e = (self.dir / "E.TAB").read_bytes()
        self.assertEqual(real48(e[2:8]), 440.5)
        self.assertEqual(e[8:], (rows + filler)[8:])


class BadInput(ToolCase):
    def test_refusals(self):
        demo_mid = self.dir / "demo.mid"
        self.run_tool("piece-to-midi", DATA / "demo.not", demo_mid)
        good = demo_mid.read_bytes()
        self.write("cut.mid", good[: len(good) // 2])
        self.write("notmidi.mid", b"RIFF....not a midi file")
        self.write("text.wav", b"hello, not audio\n" * 10)
        self.write("short.tab", b"\0" * 1000)
        self.write("norow.csv", b"row,table,frequency_hz,duration_s,frequency_bytes,duration_bytes\n1,1,2,0.5,,\n")
        self.write("badnum.csv", b"row,table,frequency_hz,duration_s,frequency_bytes,duration_bytes\n1,x,2,0.5,,\n")
        self.write("bad.c7", b"\x05\x00\x01")
        self.write("big.pc7", b"\x64" * 600)
        for folder in ["sg", "kit"]:
            (self.dir / folder).mkdir()
        self.write("sg/p.not", (DATA / "demo.not").read_bytes())
        self.write("sg/git", b"\0" * 100)
        self.write("kit/kubex.dat", b"\0" * 2000)
        self.write("kit/kubex.gfx", (DATA / "kubex.gfx").read_bytes())
        cases = [
            (("midi-to-piece", "cut.mid", "o.not"), "cut off"),
            (("midi-to-piece", "notmidi.mid", "o.not"), "not a Standard MIDI File"),
            (("wav-to-wavelab", "text.wav", "o"), "not a sound file"),
            (("wav-to-phonbase", "missing.wav", "o"), "no such file"),
            (("param-to-csv", "short.tab", "o.csv"), "1536"),
            (("csv-to-param", "norow.csv", "O.TAB"), "row 2 is missing"),
            (("csv-to-param", "badnum.csv", "O.TAB"), "line 2"),
            (("speak", "bad.c7", "o"), "not a dictionary"),
            (("speak", "big.pc7", "o.wav"), "not a description"),
            (("piece-to-midi", DATA / "demo.not", "o.mid", "--counter", "1", "--tempo", "218"), "low byte of 0"),
            (("piece-to-wav", "sg/p.not", "o.wav"), "shorter than 128 bytes"),
            (("drums-to-wav", "--kit", "kit", "o.wav"), "shorter than 26624 bytes"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                self.assertIn(words, self.refused(*args))
        # A refused conversion leaves an existing output as it was.
        old = self.write("keep.not", b"old")
        self.assertEqual(self.run_tool("midi-to-piece", "cut.mid", "keep.not", ok=False).returncode, 1)
        self.assertEqual(old.read_bytes(), b"old")

    def test_help_lists_every_conversion(self):
        r = self.run_tool("--help")
        for c in ["piece-to-midi", "midi-to-piece", "piece-to-wav", "drums-to-midi", "drums-to-wav", "wavelab-to-wav",
                  "wav-to-wavelab", "phonbase-to-wav", "wav-to-phonbase", "speak", "basis-sheet", "basis-sounds",
                  "param-to-csv", "csv-to-param"]:
            self.assertIn("fileconv " + c, r.stdout)
        r = self.run_tool("no-such", ok=False)
        self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    unittest.main()
