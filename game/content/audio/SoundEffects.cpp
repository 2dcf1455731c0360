/*
 * Renders the game's short sound effects, one function for each. A function starts from a silent
 * buffer of fixed length, adds tones, noise bursts and thuds at their start times, and passes the
 * sum through finish, which sets its level and edges. Since finish rescales the whole buffer, the
 * amplitudes inside an effect set only the balance between its parts. Noise seeds are fixed
 * numbers, so an effect comes out the same on each render. Oscillators and filters are locals
 * captured by reference, so addVoice has to run its callback before it returns.
 */
#include <algorithm>
#include <initializer_list>

#include "content/audio/Sounds.h"

namespace game::sounds {

using namespace synth;

namespace {

constexpr float kEffectPeakDb = -3.0f;

// Level, fades and DC: what every effect gets before it is handed out.
Buffer finish(Buffer b, float peakDb = kEffectPeakDb) {
    // The order matters: an offset would distort the measured peak, so it goes first, and the
    // fades go last so that nothing lifts the ends away from zero again.
    removeDc(b);
    normalizePeak(b, dbGain(peakDb));
    fadeEdges(b, 0.002, 0.012);
    return b;
}

// A struck bell or bar: inharmonic partials, higher ones dying faster.
struct Partial {
    // The frequency as a multiple of the struck pitch: 2.76 at 1250 Hz sounds at 3450 Hz. The
    // decay time tau is in seconds.
    double ratio;
    float amp;
    double tau;
};

// The table's size is deduced from the argument, which gives each partial an oscillator, and so a
// phase, of its own.
template <std::size_t N>
void strike(Buffer& out, double start, double hz, float amp, const Partial (&partials)[N], double length) {
    Osc osc[N];
    addVoice(out, start, length, [&, hz, amp](double t) {
        float s = 0.0f;
        for (std::size_t i = 0; i < N; ++i)
            s += partials[i].amp * attackDecay(t, 0.0015, partials[i].tau) * osc[i].sine(hz * partials[i].ratio);
        return amp * s;
    });
}

// Filtered noise burst; `lowPass` picks the band below the cutoff, else above.
void noiseBurst(Buffer& out, double start, double attack, double tau, double cutoff, bool lowPass, float amp,
                std::uint32_t seed) {
    Noise noise(seed);
    Svf f;
    f.set(cutoff, 0.8);
    // Six time constants after the attack an exponential decay is near 0.25% of its peak, so the
    // voice can stop there. The filter yields both bands from one pass, and lowPass only chooses
    // which is read.
    addVoice(out, start, attack + tau * 6.0, [&, amp](double t) {
        f.process(noise.next());
        return amp * attackDecay(t, attack, tau) * (lowPass ? f.low : f.high);
    });
}

// A sine whose pitch falls from `low + drop` Hz towards `low` (time constant
// `fall`) under an attack-decay envelope: a thud, a drum, the body of a step or a blow.
struct Thud {
    // With low 45, drop 115 and fall 0.12, the pitch starts at 160 Hz and is near 87 Hz after 0.12
    // s. fall is a divisor and must not be zero.
    double low, drop, fall;
    double attack, tau;
    float amp = 1.0f;
};

void thud(Buffer& out, double start, double length, const Thud& d) {
    Osc osc;
    addVoice(out, start, length, [&](double t) {
        const double hz = d.low + d.drop * fastExp(-t / d.fall);
        return d.amp * attackDecay(t, d.attack, d.tau) * osc.sine(hz);
    });
}

// A short knock: a thud from the start, noise bursts on its front, levelled to `peakDb`.
struct Burst {
    // The fields are noiseBurst's arguments in the same order, which the brace lists below rely
    // on.
    double start, attack, tau, cutoff;
    bool lowPass;
    float amp;
    std::uint32_t seed;
};

// The body runs for the whole length, while the bursts end by their own decay.
Buffer knock(double length, const Thud& body, std::initializer_list<Burst> bursts, float peakDb) {
    Buffer b(samplesFor(length), 0.0f);
    thud(b, 0.0, length, body);
    for (const Burst& n : bursts) noiseBurst(b, n.start, n.attack, n.tau, n.cutoff, n.lowPass, n.amp, n.seed);
    return finish(std::move(b), peakDb);
}

// The bell's partials lie close to whole multiples and blend into one pitch; the metal's do not,
// which makes it clang. In both tables the higher partials are also quieter.
const Partial kBell[] = {{1.0, 1.0f, 0.30}, {2.0, 0.35f, 0.15}, {3.01, 0.15f, 0.08}, {4.2, 0.08f, 0.05}};
const Partial kMetal[] = {{1.0, 1.0f, 0.22}, {2.76, 0.6f, 0.14}, {5.40, 0.4f, 0.08}, {8.93, 0.25f, 0.05}};

}  // namespace

Buffer click() {
    Buffer b(samplesFor(0.07), 0.0f);
    Osc hi, lo;
    addVoice(b, 0.0, 0.07, [&](double t) {
        return attackDecay(t, 0.0008, 0.010) * (0.6f * hi.sine(2400.0) + 0.25f * hi.sine(3650.0)) +
               0.5f * attackDecay(t, 0.001, 0.018) * lo.sine(1150.0);
    });
    // A very short hiss above 3500 Hz sharpens the front of the click.
    noiseBurst(b, 0.0, 0.0005, 0.003, 3500.0, false, 0.25f, 11u);
    return finish(std::move(b), -4.0f);
}

Buffer error() {
    Buffer b(samplesFor(0.42), 0.0f);
    // Two equal buzzes. Oscillators and filter are made anew for each, so the second starts from
    // the same state as the first. The envelope closes after about 0.165 s of each 0.2 s voice,
    // which leaves a short gap between them.
    for (double start : {0.0, 0.2}) {
        Osc a, c;
        Svf lp;
        lp.set(900.0, 0.9);
        addVoice(b, start, 0.2, [&](double t) {
            lp.process(0.5f * a.square(110.0) + 0.5f * c.square(111.6));  // the detune beats like a buzzer
            return attackRelease(t, 0.008, 0.13, 0.035) * lp.low;
        });
    }
    // A buzz is loud for its peak; it sits a little lower to match the others.
    return finish(std::move(b), -5.0f);
}

Buffer equip() {
    Buffer b(samplesFor(0.65), 0.0f);
    strike(b, 0.0, 1250.0, 1.0f, kMetal, 0.6);
    // A second, softer strike 70 ms later at another pitch makes it sound like two pieces
    // touching.
    strike(b, 0.07, 1490.0, 0.5f, kMetal, 0.55);
    noiseBurst(b, 0.0, 0.0005, 0.005, 3000.0, false, 0.5f, 21u);
    // The soft thump of the piece settling on the hero.
    Osc body;
    addVoice(b, 0.0, 0.2, [&](double t) { return 0.5f * attackDecay(t, 0.002, 0.035) * body.sine(210.0); });
    return finish(std::move(b));
}

Buffer upgrade() {
    Buffer b(samplesFor(1.1), 0.0f);
    // Each note starts 0.07 s after the one before and is 0.07 s shorter, so they all end with the
    // buffer: the last starts at 0.35 s and lasts 0.75 s. They also grow louder, from 0.55 to
    // 0.80.
    const double notes[] = {72, 76, 79, 84, 88, 91};
    for (std::size_t i = 0; i < std::size(notes); ++i)
        strike(b, 0.07 * double(i), midiHz(notes[i]), 0.55f + 0.05f * float(i), kBell, 1.1 - 0.07 * double(i));
    // A shimmer gliding upwards under the notes.
    Osc glide;
    addVoice(b, 0.05, 0.9, [&](double t) {
        // Rises by 1.6 octaves a second, from 2000 Hz to about 5400 Hz at the end of the voice.
        const double hz = 2000.0 * std::exp2(t * 1.6);
        const float trem = 0.6f + 0.4f * sine(t * 18.0);
        return 0.12f * trem * attackRelease(t, 0.25, 0.55, 0.35) * glide.sine(hz);
    });
    return finish(std::move(b));
}

Buffer reforgeFailed() {
    Buffer b(samplesFor(0.75), 0.0f);
    thud(b, 0.0, 0.75, {45.0, 115.0, 0.12, 0.004, 0.18});
    noiseBurst(b, 0.0, 0.002, 0.05, 400.0, true, 1.2f, 31u);
    // A falling, muffled "womp": the forge giving up.
    Osc tone;
    Svf lp;
    lp.set(700.0, 0.7);
    addVoice(b, 0.02, 0.6, [&](double t) {
        // Falls one octave in each 0.45 s, so 330 Hz has become 165 Hz by then.
        const double hz = 330.0 * std::exp2(-t / 0.45);
        lp.process(tone.triangle(hz));
        return 0.35f * attackRelease(t, 0.015, 0.38, 0.2) * lp.low;
    });
    return finish(std::move(b));
}

Buffer sold() {
    Buffer b(samplesFor(0.6), 0.0f);
    Osc osc, ring;
    Svf lp;
    lp.set(5000.0, 0.7);
    addVoice(b, 0.0, 0.6, [&](double t) {
        const bool second = t >= 0.075;
        const double hz = second ? 1318.5 : 987.8;  // B5 then E6, the coin's two pings
        lp.process(osc.square(hz));
        // The first ping's envelope closes at 0.075 s, just as the second's begins, so the change
        // of pitch falls in a silent moment. The second counts its time from there, or its attack
        // would be missed.
        const float env = second ? attackDecay(t - 0.075, 0.002, 0.16) : attackRelease(t, 0.002, 0.065, 0.01);
        return env * (0.45f * lp.low + 0.2f * ring.sine(hz * 2.4));
    });
    return finish(std::move(b));
}

Buffer chose() {
    Buffer b(samplesFor(1.0), 0.0f);
    const double notes[] = {74, 81};
    for (int i = 0; i < 2; ++i) {
        Osc carrier, mod;
        const double hz = midiHz(notes[i]);
        // The second note starts 0.1 s later and is 0.1 s shorter, so both voices end at 0.9 s.
        addVoice(b, 0.1 * i, 0.9 - 0.1 * i, [&, hz](double t) {
            const double index = 1.8 * fastExp(-t / 0.12);  // bright onset that mellows
            const double p = carrier.phase();
            carrier.sine(hz);
            return 0.6f * attackDecay(t, 0.003, 0.3) * sine(p + index / (2.0 * kPi) * mod.sine(2.0 * hz));
        });
    }
    // A quiet sustained chord fills in under the two plucked notes.
    for (double note : {74.0, 78.0, 81.0}) {
        Osc pad;
        const double hz = midiHz(note);
        addVoice(b, 0.05, 0.95, [&, hz](double t) { return 0.12f * attackRelease(t, 0.06, 0.4, 0.45) * pad.sine(hz); });
    }
    return finish(std::move(b));
}

Buffer enterError() {
    Buffer b(samplesFor(0.45), 0.0f);
    // The second note is four semitones lower and held longer, which makes the pair sound like a
    // refusal.
    const struct { double start, length, note; } notes[] = {{0.0, 0.14, 64}, {0.16, 0.24, 60}};
    for (const auto& n : notes) {
        Osc tri, sq;
        Svf lp;
        lp.set(1500.0, 0.7);
        const double hz = midiHz(n.note);
        addVoice(b, n.start, n.length + 0.06, [&, hz, len = n.length](double t) {
            lp.process(0.7f * tri.triangle(hz) + 0.3f * sq.square(hz));
            return attackRelease(t, 0.005, len, 0.05) * lp.low;
        });
    }
    return finish(std::move(b));
}

Buffer swing() {
    const double length = 0.34;
    Buffer b(samplesFor(length), 0.0f);
    Noise noise(41u);
    Svf band, body;
    int k = 0;
    addVoice(b, 0.0, length, [&](double t) {
        const double rise = std::clamp(t / 0.11, 0.0, 1.0);
        const double fall = std::clamp((t - 0.11) / 0.22, 0.0, 1.0);
        if (k++ % 8 == 0) {  // the cutoff sweep is slow next to the sample rate
            // The band climbs from 500 Hz to 2600 Hz at 0.11 s, then sinks to 900 Hz by 0.33 s,
            // like a blade passing. k starts at 0, so both filters are set before they are first
            // used.
            band.set(500.0 + 2100.0 * smooth01(rise) - 1700.0 * smooth01(fall), 1.4);
            body.set(300.0 + 500.0 * smooth01(rise), 0.7);
        }
        // One noise value is drawn per sample and fed to both filters, so the two layers move as
        // one sound.
        const float n = noise.next();
        band.process(n);
        body.process(n);
        const float env = smooth01(rise) * (1.0f - smooth01(fall));
        return env * (band.band + 0.35f * body.low);
    });
    return finish(std::move(b));
}

Buffer heal() {
    Buffer b(samplesFor(1.2), 0.0f);
    // The notes enter 0.09 s apart, and each voice is shortened by its delay so that it stops at
    // the end of the buffer.
    const double notes[] = {67, 72, 76, 79};
    for (std::size_t i = 0; i < std::size(notes); ++i) {
        Osc o1, o2;
        const double hz = midiHz(notes[i]);
        addVoice(b, 0.09 * double(i), 1.2 - 0.09 * double(i), [&, hz](double t) {
            return 0.45f * attackDecay(t, 0.01, 0.35) * (o1.sine(hz) + 0.25f * o2.sine(2.0 * hz));
        });
    }
    for (double note : {72.0, 76.0, 79.0}) {
        Osc pad;
        const double hz = midiHz(note);
        addVoice(b, 0.1, 1.1, [&, hz](double t) {
            const float trem = 0.8f + 0.2f * sine(t * 6.0);
            return 0.16f * trem * attackRelease(t, 0.25, 0.5, 0.35) * pad.sine(hz);
        });
    }
    return finish(std::move(b));
}

Buffer levelUp() {
    Buffer b(samplesFor(1.7), 0.0f);
    // Three short notes lead up to a chord at 0.39 s, where the top note is loudest; the thud
    // below lands with it.
    const struct {
        double start, length, note;
        float amp;
    } notes[] = {{0.0, 0.11, 67, 0.8f},  {0.13, 0.11, 72, 0.8f}, {0.26, 0.11, 76, 0.8f},
                 {0.39, 0.95, 79, 1.0f}, {0.39, 0.95, 72, 0.5f}, {0.39, 0.95, 76, 0.5f}};
    for (const auto& n : notes) {
        Osc saw, vib;
        Svf lp;
        const double hz = midiHz(n.note);
        int k = 0;
        addVoice(b, n.start, n.length + 0.15, [&, hz, n](double t) {
            // Brass: the tone opens up on the attack and darkens as it holds.
            if (k++ % 8 == 0) lp.set(hz * (2.0 + 6.0 * attackDecay(t, 0.03, 0.15)), 0.8);
            // The vibrato oscillator is not run until 0.15 s, so it starts from its beginning
            // there and the pitch does not jump.
            const double wobble = t > 0.15 ? 1.0 + 0.004 * vib.sine(5.5) : 1.0;
            lp.process(saw.saw(hz * wobble));
            return n.amp * attackRelease(t, 0.02, n.length, 0.12) * lp.low;
        });
    }
    thud(b, 0.39, 1.0, {65.0, 40.0, 0.05, 0.003, 0.3, 0.9f});
    return finish(std::move(b));
}

// The second, softer burst comes 25 ms after the first, so the step is heard as two contacts with
// the ground.
Buffer footstep() {
    // Footsteps repeat all the time; they sit a little under the other effects.
    return knock(0.2, {55.0, 55.0, 0.03, 0.003, 0.04},
                 {{0.0, 0.002, 0.03, 1800.0, true, 0.9f, 51u}, {0.025, 0.002, 0.02, 2400.0, true, 0.45f, 52u}}, -6.0f);
}

// ---------------------------------------------------------------- battle feedback

Buffer blowHit() {
    // The body drops from 230 Hz towards 90 Hz with a time constant of 12 ms. The low-passed burst
    // gives the blow weight, the high-passed one its crack.
    return knock(0.18, {90.0, 140.0, 0.012, 0.001, 0.035},
                 {{0.0, 0.0008, 0.012, 2600.0, true, 0.9f, 61u}, {0.0, 0.0005, 0.004, 4200.0, false, 0.35f, 62u}},
                 -4.0f);
}

Buffer enemyDeath() {
    Buffer b(samplesFor(0.7), 0.0f);
    Osc saw, sub;
    Svf lp;
    int k = 0;
    addVoice(b, 0.0, 0.5, [&](double t) {
        // A voice-like groan: a saw sinking from 190 Hz, its brightness closing as it falls.
        const double hz = 190.0 * fastExp(-t / 0.45);
        if (k++ % 8 == 0) lp.set(500.0 + 900.0 * fastExp(-t / 0.2), 1.2);
        lp.process(saw.saw(hz) + 0.3f * sub.sine(hz * 0.5));
        return 0.8f * attackRelease(t, 0.02, 0.3, 0.18) * lp.low;
    });
    // The thud and its noise start at 0.42 s, while the groan is still fading, so the fall to the
    // ground joins on without a gap.
    thud(b, 0.42, 0.28, {50.0, 40.0, 0.03, 0.002, 0.06});
    noiseBurst(b, 0.42, 0.002, 0.03, 900.0, true, 0.7f, 63u);
    return finish(std::move(b));
}

Buffer heroHurt() {
    Buffer b(samplesFor(0.26), 0.0f);
    Osc saw;
    Svf bp;
    int k = 0;
    addVoice(b, 0.0, 0.22, [&](double t) {
        // Slides evenly from 260 Hz to 170 Hz over 0.2 s; the min holds it there for the rest of
        // the voice.
        const double hz = 260.0 - 90.0 * std::min(t / 0.2, 1.0);
        if (k++ % 8 == 0) bp.set(1100.0, 2.0);
        bp.process(saw.saw(hz));
        return attackRelease(t, 0.006, 0.1, 0.1) * (bp.low + 0.4f * bp.high);
    });
    noiseBurst(b, 0.0, 0.0008, 0.015, 1800.0, true, 0.8f, 64u);
    return finish(std::move(b), -4.0f);
}

Buffer heroDeath() {
    Buffer b(samplesFor(1.6), 0.0f);
    // Three falling notes, each starting just before the last one's voice ends: the second enters
    // at 0.36 s and the first stops at 0.38 s.
    const struct { double start, length, note; } notes[] = {{0.0, 0.38, 64}, {0.36, 0.38, 60}, {0.72, 0.85, 57}};
    for (const auto& n : notes) {
        Osc tone, fifth;
        Svf lp;
        lp.set(1400.0, 0.7);
        const double hz = midiHz(n.note);
        addVoice(b, n.start, n.length, [&, hz, n](double t) {
            lp.process(tone.saw(hz) + 0.4f * fifth.sine(hz * 1.5));
            // The release starts 0.25 s before the voice ends and takes 0.22 s, so it finishes in
            // time. A note must therefore be longer than 0.25 s.
            return 0.55f * attackRelease(t, 0.03, n.length - 0.25, 0.22) * lp.low;
        });
    }
    thud(b, 0.72, 0.85, {48.0, 30.0, 0.06, 0.004, 0.35, 0.9f});
    return finish(std::move(b));
}

Buffer pickup() {
    Buffer b(samplesFor(0.32), 0.0f);
    const double notes[] = {79, 86};
    for (std::size_t i = 0; i < std::size(notes); ++i) {
        Osc o1, o2;
        const double hz = midiHz(notes[i]);
        // The later note is shortened by its own delay, so both voices end exactly with the
        // buffer.
        const double start = 0.07 * double(i);
        addVoice(b, start, 0.32 - start, [&, hz](double t) {
            return 0.5f * attackDecay(t, 0.002, 0.07) * (o1.sine(hz) + 0.3f * o2.sine(3.0 * hz));
        });
    }
    return finish(std::move(b), -4.0f);
}

}  // namespace game::sounds
