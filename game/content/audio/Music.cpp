/*
 * Renders the two music loops from tables of notes and chords. A voice function renders one note
 * into a buffer of its own, the note cache hands that buffer back whenever the same key returns,
 * and place adds a copy at each time the score asks for. Copies gather in layers as long as the
 * loop; the layer with the melody and arpeggio gets its echo before the layers are mixed, and the
 * final level is set last. The chord tables are read by bar or chord index, so their rows must
 * stay in step.
 */
#include <algorithm>
#include <array>

#include "content/audio/Sounds.h"

// Both loops are whole bars long and every voice is mixed with wrap-around, so
// a note ringing past the last bar sounds at the start of the next pass; the
// echo and filters treat the loop as periodic too. Playing the clip in a loop
// then sounds exactly like one endless performance.

namespace game::sounds {

using namespace synth;

namespace {

// A little under the effects: the loops are dense, so their average level is high for their peak.
constexpr float kMusicPeakDb = -4.5f;

// The times do not depend on tempo; the loops multiply them by their beat length in seconds. At
// 0.75 s a beat, {1.5, 0.5, 74} starts at 1.125 s and lasts 0.375 s.
struct Note {
    double beat;   // start, in beats from the loop start
    double beats;  // length, in beats
    double note;   // MIDI note
};

// Saturates gently, so a drum hit does not set the level of the whole mix.
void softLimit(Buffer& b, float drive) {
    // Scaling by 1 / tanh(drive) keeps an input of 1 at 1 while quieter samples are lifted. With
    // drive 1.6 the factor is about 1.085, so 0.5 becomes tanh(0.8) * 1.085, about 0.72. A drive
    // of zero would divide by zero.
    const float norm = 1.0f / std::tanh(drive);
    for (float& s : b) s = std::tanh(drive * s) * norm;
}

// Reads as many samples of in as out holds, so in must be at least as long; the loops make their
// layers with the same n.
void mixInto(Buffer& out, const Buffer& in, float gain) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += gain * in[i];
}

// Each voice renders one note at unit gain; the loops place copies of it.

// ------------------------------------------------------------- home voices

Buffer pad(double length, double note) {
    Osc a, c, o;
    const double hz = midiHz(note);
    return render(length + 0.9, [&](double t) {
        // The two sines sit 0.34% apart and drift slowly against each other, a little under once a
        // second at middle C. The extra 0.9 s of buffer leaves room for the release after the held
        // length.
        const float env = attackRelease(t, 0.5, length, 0.9);
        return env * (0.5f * a.sine(hz * 1.0017) + 0.5f * c.sine(hz * 0.9983) + 0.15f * o.triangle(hz * 2.0));
    });
}

Buffer softBass(double length, double note) {
    Osc o1, o2, o3;
    const double hz = midiHz(note);
    return render(length + 0.25, [&](double t) {
        const float env = attackRelease(t, 0.015, length - 0.05, 0.25);
        return env * (o1.sine(hz) + 0.25f * o2.sine(2.0 * hz) + 0.08f * o3.sine(3.0 * hz));
    });
}

// An electric-piano pluck: phase modulation whose index dies away quickly.
Buffer pluck(double note) {
    Osc carrier, mod;
    const double hz = midiHz(note);
    return render(1.5, [&](double t) {
        // The index starts at 1.2 and is down to about 0.44 after 0.15 s, so the tone is bright at
        // the strike and close to a plain sine later.
        const double index = 1.2 * fastExp(-t / 0.15);
        // The phase is read first, then carrier.sine is called only to move the oscillator on; its
        // sample is dropped because the modulated one is computed from p. Dividing the index by 2
        // pi turns radians into cycles.
        const double p = carrier.phase();
        carrier.sine(hz);
        return attackDecay(t, 0.003, 0.45) * sine(p + index / (2.0 * kPi) * mod.sine(hz));
    });
}

// A soft flute: few harmonics, delayed vibrato and a breath of noise.
Buffer flute(double length, double note) {
    Osc o1, o2, o3;
    // Seeding from pitch and length makes a given note render the same way each time. Note 76 at
    // 1.125 s gives 9956 + 1099.125, cut to 11055.
    Noise noise(std::uint32_t(note * 131.0 + length * 977.0));
    Svf breath;
    const double hz = midiHz(note);
    breath.set(hz * 2.0, 2.0);
    return render(length + 0.2, [&](double t) {
        // The vibrato fades in between 0.2 s and 0.5 s, so short notes stay almost straight. It
        // shifts the pitch by at most 0.35%.
        const double vib = 1.0 + 0.0035 * smooth01((t - 0.2) / 0.3) * sine(t * 5.0);
        // The filter must take its sample before breath.band is read below; the return value is
        // not used.
        breath.process(noise.next());
        const float env = attackRelease(t, 0.06, length - 0.05, 0.18);
        return env * (o1.sine(hz * vib) + 0.12f * o2.sine(2.0 * hz * vib) + 0.05f * o3.sine(3.0 * hz * vib) +
                      0.25f * breath.band);
    });
}

// ------------------------------------------------------------ battle voices

Buffer kick() {
    Osc o;
    Noise noise(7u);
    Svf lp;
    lp.set(3000.0);
    return render(0.5, [&](double t) {
        // The pitch drops from 155 Hz towards 45 Hz, reaching about 85 Hz after 35 ms; the fast
        // fall gives the drum its punch.
        const double hz = 45.0 + 110.0 * fastExp(-t / 0.035);
        lp.process(noise.next());
        return attackDecay(t, 0.002, 0.16) * o.sine(hz) + 0.3f * attackDecay(t, 0.0008, 0.004) * lp.low;
    });
}

// The seed picks the noise, so different seeds give different takes over the same 185 Hz tone.
Buffer snare(std::uint32_t seed) {
    Osc tone;
    Noise noise(seed);
    Svf hp;
    hp.set(1200.0, 0.7);
    return render(0.5, [&](double t) {
        hp.process(noise.next());
        return 0.4f * attackDecay(t, 0.002, 0.06) * tone.sine(185.0) + 0.7f * attackDecay(t, 0.002, 0.09) * hp.high;
    });
}

// The buffer grows with tau: an exponential decay is down to about a thousandth after seven time
// constants, so cutting there is not heard. The closed hat (0.03) lasts 0.21 s and the crash (0.7)
// 4.9 s.
Buffer hat(double tau, double cutoff, std::uint32_t seed) {
    Noise noise(seed);
    Svf hp;
    hp.set(cutoff, 0.7);
    return render(tau * 7.0, [&](double t) {
        hp.process(noise.next());
        return attackDecay(t, 0.001, tau) * hp.high;
    });
}

// The pitch starts half as high again and settles on hz, so the 110 Hz tom begins at 165 Hz.
Buffer tom(double hz) {
    Osc o;
    return render(
        0.6, [&](double t) { return attackDecay(t, 0.002, 0.15) * o.sine(hz * (1.0 + 0.5 * fastExp(-t / 0.03))); });
}

// Eighth-note bass: a saw whose filter snaps open on every note.
Buffer sawBass(double length, double note) {
    Osc o, sub;
    Svf lp;
    const double hz = midiHz(note);
    int k = 0;
    return render(length + 0.04, [&](double t) {
        // The cutoff moves slowly next to the sample rate, so the filter is retuned once in eight
        // samples to save work. Because k starts at 0, the filter is set before it handles its
        // first sample.
        if (k++ % 8 == 0) lp.set(180.0 + 1400.0 * attackDecay(t, 0.002, 0.06), 1.1);
        lp.process(o.saw(hz));
        return attackRelease(t, 0.004, length, 0.03) * (lp.low + 0.35f * sub.sine(hz * 0.5));
    });
}

Buffer stab(double length, double note) {
    Osc a, c;
    Svf lp;
    // This cutoff does not move, so one call before rendering is enough.
    lp.set(2200.0, 0.8);
    const double hz = midiHz(note);
    return render(length + 0.08, [&](double t) {
        lp.process(0.5f * a.saw(hz * 1.003) + 0.5f * c.saw(hz * 0.997));
        return attackRelease(t, 0.004, length, 0.07) * lp.low;
    });
}

// A filtered square; with tau > 0 it is plucked (decays), else it holds for `length`.
Buffer squareLead(double length, double note, double width, double cutoff, double tau) {
    Osc o;
    Svf lp;
    lp.set(cutoff, 0.8);
    const double hz = midiHz(note);
    return render(length + 0.1, [&](double t) {
        const double vib = 1.0 + 0.004 * smooth01((t - 0.15) / 0.2) * sine(t * 5.5);
        lp.process(o.square(hz * vib, width));
        // The plucked form also fades out over 50 ms from `length`, which ends it inside the
        // buffer whatever tau is. The arpeggio's notes of about 0.094 s are gone by 0.144 s,
        // before the vibrato starts at 0.15 s.
        const float env = tau > 0.0 ? attackDecay(t, 0.002, tau) * (1.0f - smooth01((t - length) / 0.05))
                                    : attackRelease(t, 0.01, length, 0.08);
        return env * lp.low;
    });
}

}  // namespace

Buffer homeMusic() {
    const double beat = 60.0 / 80.0;
    const int bars = 8;
    // Eight bars of four beats at 0.75 s make a 24 s loop.
    const std::size_t n = samplesFor(bars * 4 * beat);
    // Bar chords: C | Am | F | G | C | Em | F | G.
    const std::array<std::array<double, 3>, bars> padChords = {{{55, 60, 64},
                                                                {57, 60, 64},
                                                                {57, 60, 65},
                                                                {55, 59, 62},
                                                                {55, 60, 64},
                                                                {55, 59, 64},
                                                                {57, 60, 65},
                                                                {55, 59, 62}}};
    const std::array<std::array<double, 4>, bars> arpChords = {{{60, 64, 67, 72},
                                                                {57, 60, 64, 69},
                                                                {60, 65, 69, 72},
                                                                {59, 62, 67, 71},
                                                                {60, 64, 67, 72},
                                                                {59, 64, 67, 71},
                                                                {60, 65, 69, 72},
                                                                {59, 62, 67, 71}}};
    const std::array<double, bars> roots = {36, 45, 41, 43, 36, 40, 41, 43};
    // The fifth is taken above or below the root, whichever keeps the bass low: C (36) goes up to
    // 43, but A (45) goes down to 40.
    const std::array<double, bars> fifths = {43, 40, 48, 38, 43, 47, 48, 38};
    const Note melody[] = {
        {0, 1.5, 76},  {1.5, 0.5, 74},  {2, 1, 72},  {3, 1, 67},    {4, 2, 69},      {6, 1, 72},  {7, 1, 76},
        {8, 1, 74},    {9, 1, 72},      {10, 2, 69}, {12, 1.5, 67}, {13.5, 0.5, 69}, {14, 1, 71}, {15, 1, 74},
        {16, 1.5, 76}, {17.5, 0.5, 79}, {18, 1, 76}, {19, 1, 74},   {20, 2, 71},     {22, 1, 67}, {23, 1, 71},
        {24, 1.5, 72}, {25.5, 0.5, 69}, {26, 1, 72}, {27, 1, 74},   {28, 2, 74},     {30, 1, 71},
    };

    Buffer bed(n, 0.0f), lead(n, 0.0f);
    // The first number of a key names the voice and the rest must hold whatever changes its sound,
    // or one note would be played with another's buffer. The pad's key leaves out its length
    // because that is the same in each bar.
    NoteCache notes;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        // A pad lasts 3.9 s in a 3 s bar, so it overlaps the next chord by 0.9 s, and the last
        // bar's tail wraps round to the start.
        for (double note : padChords[std::size_t(bar)])
            place(bed, t0, notes.get({0, note}, [&] { return pad(4 * beat, note); }), 0.07f, true);
        const double root = roots[std::size_t(bar)], fifth = fifths[std::size_t(bar)];
        place(bed, t0, notes.get({1, root}, [&] { return softBass(2 * beat, root); }), 0.3f, true);
        place(bed, t0 + 2 * beat, notes.get({1, fifth}, [&] { return softBass(2 * beat, fifth); }), 0.24f, true);
        // Indexes into the bar's four chord notes, up and back down: the first bar plays 60 64 67
        // 72 67 64 67 64.
        static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int i = 0; i < 8; ++i) {
            const double note = arpChords[std::size_t(bar)][std::size_t(kArp[i])];
            place(lead, t0 + i * 0.5 * beat, notes.get({2, note}, [&] { return pluck(note); }), i % 2 ? 0.09f : 0.12f,
                  true);
        }
    }
    // The length is part of the key here because the same pitch comes in several lengths: 69 is
    // held for two beats and for half a beat.
    for (const Note& m : melody)
        place(lead, m.beat * beat, notes.get({3, m.note, m.beats}, [&] { return flute(m.beats * beat, m.note); }), 0.2f,
              true);

    // Done before the mix so that the pads and bass in bed stay dry.
    loopEcho(lead, 0.75 * beat, 0.3f, 0.35f);  // a dotted-eighth echo gives the space of a room
    mixInto(bed, lead, 1.0f);
    loopLowPass(bed, 7000.0);
    // Comes after the filter, which changes the peak.
    normalizePeak(bed, dbGain(kMusicPeakDb));
    return bed;
}

Buffer battleMusic() {
    const double beat = 60.0 / 140.0;
    const int bars = 16;
    const std::size_t n = samplesFor(bars * 4 * beat);
    // Two bars per chord: Am F C G Am F G E.
    const std::array<int, 8> chordOf = {0, 1, 2, 3, 0, 1, 3, 4};
    const std::array<double, 5> roots = {45, 41, 48, 43, 40};
    const std::array<std::array<double, 3>, 5> triads = {
        {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}, {56, 59, 64}}};
    // The tune starts at beat 32, the ninth bar, so the first half of the loop has no melody.
    const Note melody[] = {
        {32, 1, 69}, {33, 1, 72}, {34, 1.5, 76}, {35.5, 0.5, 74}, {36, 1, 72}, {37, 1, 71}, {38, 2, 69},
        {40, 1, 72}, {41, 1, 69}, {42, 1.5, 77}, {43.5, 0.5, 76}, {44, 1, 74}, {45, 1, 72}, {46, 2, 69},
        {48, 1, 71}, {49, 1, 74}, {50, 1.5, 79}, {51.5, 0.5, 77}, {52, 1, 76}, {53, 1, 74}, {54, 2, 71},
        {56, 1, 68}, {57, 1, 71}, {58, 2, 76},   {60, 1, 74},     {61, 1, 71}, {62, 2, 68},
    };

    Buffer drums(n, 0.0f), bass(n, 0.0f), synths(n, 0.0f), lead(n, 0.0f);
    NoteCache notes;
    // Noise voices come in a few takes, so repeats do not sound machine-made.
    auto snareTake = [&](int take) -> const Buffer& {
        // The key and the seed use the same take % 4, so four snares are rendered and then reused
        // in turn.
        return notes.get({0, double(take % 4)}, [&] { return snare(500u + std::uint32_t(take % 4)); });
    };
    auto hatTake = [&](int take, bool open) -> const Buffer& {
        // Whether the hat is open belongs in the key, since both kinds use the same four seeds.
        return notes.get({1, double(take % 4), open ? 1.0 : 0.0},
                         [&] { return hat(open ? 0.16 : 0.03, 7000.0, 600u + std::uint32_t(take % 4)); });
    };
    // These references are held while later notes are added, so the cache must keep its buffers in
    // place as it grows.
    const Buffer& kickNote = notes.get({2}, [] { return kick(); });
    const Buffer& crash = notes.get({3}, [] { return hat(0.7, 4000.0, 700u); });
    // Snares and hats share this counter. An ordinary bar uses ten takes, two past a multiple of
    // four, so the next bar does not start on the same take: the first bar's snares are takes 0
    // and 1, the second's 2 and 3.
    int take = 0;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        // The last bar leads back to the start: its beat stops after two beats of hats, then come
        // a snare roll and falling toms.
        const bool fill = bar == bars - 1;
        const int chord = chordOf[std::size_t(bar / 2)];

        // ---- drums: kick on 1, the and of 2 and 3; snare on 2 and 4; eighth hats
        for (double k : {0.0, 1.5, 2.0}) place(drums, t0 + k * beat, kickNote, 0.9f, true);
        if (bar % 2 == 1 && !fill) place(drums, t0 + 3.5 * beat, kickNote, 0.7f, true);
        place(drums, t0 + 1 * beat, snareTake(take++), 0.8f, true);
        if (!fill) place(drums, t0 + 3 * beat, snareTake(take++), 0.8f, true);
        for (int h = 0; h < 8; ++h) {
            if (fill && h >= 4) break;
            // The open hat falls on the last eighth of every second bar; the fill bar has left the
            // loop before it gets here.
            const bool open = h == 7 && bar % 2 == 1;
            place(drums, t0 + h * 0.5 * beat, hatTake(take++, open), h % 2 ? 0.16f : 0.24f, true);
        }
        if (bar == 0 || bar == 8) place(drums, t0, crash, 0.3f, true);
        if (fill) {
            // Four sixteenths through the third beat, growing from 0.45 to 0.81 in gain; the toms
            // take over on the fourth.
            for (int i = 0; i < 4; ++i)
                place(drums, t0 + (2.0 + 0.25 * i) * beat, snareTake(take++), 0.45f + 0.12f * float(i), true);
            const double toms[] = {196.0, 165.0, 131.0, 110.0};
            for (int i = 0; i < 4; ++i)
                place(drums, t0 + (3.0 + 0.25 * i) * beat, notes.get({4, toms[i]}, [&] { return tom(toms[i]); }),
                      0.7f + 0.03f * float(i), true);
        }

        // ---- bass: driving eighths, up an octave on the last one
        for (int e = 0; e < 8; ++e) {
            const double note = roots[std::size_t(chord)] + (e == 7 ? 12 : 0);
            place(bass, t0 + e * 0.5 * beat, notes.get({5, note}, [&] { return sawBass(0.45 * beat, note); }), 0.5f,
                  true);
        }

        // ---- stabs in a 3-3-2 rhythm, and a sixteenth arpeggio from bar 5
        for (double s : {0.0, 1.5, 3.0})
            for (double note : triads[std::size_t(chord)])
                place(synths, t0 + s * beat, notes.get({6, note}, [&] { return stab(0.35 * beat, note); }), 0.1f, true);
        if (bar >= 4) {
            static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 0, 1};
            const auto& triad = triads[std::size_t(chord)];
            for (int i = 0; i < 16; ++i) {
                const int step = kArp[i % 8];
                // Step 3 is the first chord note an octave up, and the whole figure is then raised
                // another octave. Over A minor, steps 0 to 3 give 69, 72, 76 and 81.
                const double note = (step == 3 ? triad[0] + 12 : triad[std::size_t(step)]) + 12;
                place(lead, t0 + i * 0.25 * beat,
                      notes.get({7, note}, [&] { return squareLead(0.22 * beat, note, 0.25, 3000.0, 0.08); }), 0.06f,
                      true);
            }
        }
    }
    // Notes are cut 20 ms short to leave a small gap before the next, and a tau of 0 chooses the
    // held envelope.
    for (const Note& m : melody)
        place(lead, m.beat * beat,
              notes.get({8, m.note, m.beats},
                        [&] { return squareLead(m.beats * beat - 0.02, m.note, 0.5, 2600.0, 0.0); }),
              0.16f, true);

    loopEcho(lead, 0.75 * beat, 0.25f, 0.25f);
    Buffer mix(n, 0.0f);
    mixInto(mix, drums, 1.0f);
    mixInto(mix, bass, 0.55f);
    mixInto(mix, synths, 0.8f);
    mixInto(mix, lead, 0.9f);
    // Brings the peak to 1 first, so that the limiter bends the mix by the same amount however
    // loud the layers add up to. The second call then sets the level at which the clip is handed
    // out.
    normalizePeak(mix, 1.0f);
    softLimit(mix, 1.6f);
    normalizePeak(mix, dbGain(kMusicPeakDb));
    return mix;
}

}  // namespace game::sounds
