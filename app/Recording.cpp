/*
 * Writes a run as checksummed text, reads such text back strictly, and captures or replays its
 * input frame by frame. Recorder stores a frame only when its input or frame time differs from the
 * last stored one, and Player holds each stored state until the next is due, so the two must agree
 * that a gap means "unchanged". The writer and the parser share a fixed line order: version, seed,
 * scene and files, inputs, frame count, checksum. Parsing checks size, version and checksum before
 * it reads the body, then checks each body line.
 */
#include "Recording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "Numbers.h"
#include "data/Base64.h"
#include "data/DataManager.h"
#include "engine/Crc32.h"
#include "engine/Log.h"

namespace app {
namespace {

constexpr const char* kMagic = "forest-recording";
// Keys take bits 0 to kKeyCount - 1 of an unsigned mask, so the count must stay below the bits of
// an unsigned. A key numbered after P would need this constant changed, or its bit is refused on
// reading.
constexpr int kKeyCount = int(engine::Key::P) + 1;
constexpr float kMaxCoordinate = 1e6f;  // pixels, far beyond any screen

// A float written so that reading it back gives the same bits.
std::string num(float v) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart; 1/60 becomes
    // "0.0166666675".
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// Keys numbered 0 and 3 give 1 + 8 = 9, and keysOf(9) gives the same two back.
unsigned keyMask(const std::set<engine::Key>& keys) {
    unsigned m = 0;
    for (engine::Key k : keys) m |= 1u << unsigned(k);
    return m;
}

std::set<engine::Key> keysOf(unsigned mask) {
    std::set<engine::Key> keys;
    for (int k = 0; k < kKeyCount; ++k)
        if (mask & (1u << unsigned(k))) keys.insert(engine::Key(k));
    return keys;
}

// Splits on spaces only; a run of them counts as one, and a blank line gives an empty list. The
// results are views into the line, so its text must outlive them.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<float> decimal(std::string_view text, float lo, float hi) {
    if (text.empty() || text.size() > 40 || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
        return std::nullopt;
    // A string_view need not end in a zero byte, which strtof relies on, so the text is copied;
    // the length limit above keeps that copy small.
    const std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // Refuses trailing characters, overflow such as "1e39", and values outside the inclusive
    // bounds.
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

// Reads one frame line's fields after "i"; false when any is out of shape.
bool parseFrame(const std::vector<std::string_view>& t, long maxFrame, Recording::Frame& f) {
    // Tokens 0 to 10 are the fixed part, with the "i" itself at 0, so they can be indexed freely
    // after this test.
    if (t.size() < 11) return false;
    const auto frame = wholeNumber<long>(t[1], 0, maxFrame);
    const auto dt = decimal(t[2], 1e-6f, 1.0f);
    const auto w = decimal(t[3], 1.0f, 16384.0f), h = decimal(t[4], 1.0f, 16384.0f);
    const auto x = decimal(t[5], -kMaxCoordinate, kMaxCoordinate), y = decimal(t[6], -kMaxCoordinate, kMaxCoordinate);
    // The largest mask has all kKeyCount bits set. A higher bit is refused here, since keysOf
    // would drop it silently.
    const auto held = wholeNumber<unsigned>(t[8], 0, (1u << kKeyCount) - 1);
    const auto down = wholeNumber<unsigned>(t[9], 0, (1u << kKeyCount) - 1);
    const auto touches = wholeNumber<std::size_t>(t[10], 0, Recording::kMaxTouches);
    if (!frame || !dt || !w || !h || !x || !y || !held || !down || !touches) return false;
    // Three digits in the order held, down, up: "110" is a pointer pressed in this frame and held.
    if (t[7].size() != 3 || t[7].find_first_not_of("01") != std::string_view::npos) return false;
    // The length must match exactly, which makes the indexing in the touch loop valid: two touches
    // need 11 + 8 = 19 tokens. The count is already capped at 16, so the product stays small.
    if (t.size() != 11 + 4 * *touches) return false;
    f.frame = *frame;
    f.dt = *dt;
    // Starts from a fresh state so that nothing from an earlier use of f, touches included, is
    // carried over.
    f.input = engine::InputState{};
    f.input.screenSize = {*w, *h};
    f.input.pointer = {*x, *y};
    f.input.pointerHeld = t[7][0] == '1';
    f.input.pointerDown = t[7][1] == '1';
    f.input.pointerUp = t[7][2] == '1';
    f.input.keysHeld = keysOf(*held);
    f.input.keysDown = keysOf(*down);
    for (std::size_t i = 0; i < *touches; ++i) {
        const std::size_t at = 11 + 4 * i;
        const auto id = wholeNumber<int>(t[at], -2147483647 - 1, 2147483647);
        const auto tx = decimal(t[at + 1], -kMaxCoordinate, kMaxCoordinate);
        const auto ty = decimal(t[at + 2], -kMaxCoordinate, kMaxCoordinate);
        const auto phase = wholeNumber<int>(t[at + 3], 0, 3);
        // The frame is half filled at this point, so a caller must discard f when the result is
        // false.
        if (!id || !tx || !ty || !phase) return false;
        f.input.touches.push_back({*id, {*tx, *ty}, engine::Touch::Phase(*phase)});
    }
    return true;
}

}  // namespace

const std::vector<std::string>& Recording::keptFileNames() {
    // Built once, on the first call, and shared afterwards. The parser accepts no file names but
    // these, so a name added here also becomes valid in recordings.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const char* save : game::kSaveFileNames) {
            n.push_back(std::string(save).substr(1));  // the names start with '/'
            n.push_back(std::string(save).substr(1) + ".bak");
        }
        n.push_back("SaveSet.json");
        n.push_back("prefs.json");
        return n;
    }();
    return names;
}

bool sameInput(const engine::InputState& a, const engine::InputState& b) {
    // Touches are compared by position in the list, so the same touches in another order count as
    // a change. The sizes are compared first, which makes indexing b with a's range valid below.
    if (a.screenSize != b.screenSize || a.pointer != b.pointer || a.pointerHeld != b.pointerHeld ||
        a.pointerDown != b.pointerDown || a.pointerUp != b.pointerUp || a.keysHeld != b.keysHeld ||
        a.keysDown != b.keysDown || a.touches.size() != b.touches.size())
        return false;
    for (std::size_t i = 0; i < a.touches.size(); ++i)
        if (a.touches[i].id != b.touches[i].id || a.touches[i].position != b.touches[i].position ||
            a.touches[i].phase != b.touches[i].phase)
            return false;
    return true;
}

// The order of lines is what parse demands: seed, scene and files before the first input, the
// frame count after the last. The scene must be a single word, because parse splits the line at
// spaces and wants exactly one name.
std::string Recording::text() const {
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n' << "seed " << seed << '\n' << "scene " << scene << '\n';
    // Base64 has no spaces or line breaks, so file bytes cannot break the line format.
    for (const auto& [name, bytes] : files) out << "file " << name << ' ' << game::Base64Encode(bytes) << '\n';
    for (const Frame& f : changes) {
        const engine::InputState& in = f.input;
        out << "i " << f.frame << ' ' << num(f.dt) << ' ' << num(in.screenSize.x) << ' ' << num(in.screenSize.y) << ' '
            << num(in.pointer.x) << ' ' << num(in.pointer.y) << ' ' << (in.pointerHeld ? '1' : '0')
            << (in.pointerDown ? '1' : '0') << (in.pointerUp ? '1' : '0') << ' ' << keyMask(in.keysHeld) << ' '
            << keyMask(in.keysDown) << ' ' << in.touches.size();
        for (const engine::Touch& t : in.touches)
            out << ' ' << t.id << ' ' << num(t.position.x) << ' ' << num(t.position.y) << ' ' << int(t.phase);
        out << '\n';
    }
    out << "frames " << frames << '\n';
    std::string body = out.str();
    char crc[16];
    // Padded to eight digits because parse requires exactly that length. The sum covers the body
    // up to and including the line break before "end".
    std::snprintf(crc, sizeof crc, "%08x", unsigned(engine::crc32(body)));
    return body + "end " + crc + '\n';
}

// On failure the result is empty and error holds the reason; on success error is left untouched. A
// returned recording has at least one change, the first for frame 0.
std::optional<Recording> Recording::parse(std::string_view text, std::string& error) {
    auto fail = [&](std::string why) -> std::optional<Recording> {
        error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > kMaxBytes) return fail("larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
    // The version first, so that a file of another version is named as such and not as damage.
    const std::size_t firstEnd = text.find('\n');
    // With no line break at all, the whole text is taken as the first line. Such a text is refused
    // by the ending test below, before firstEnd is used as a position.
    const auto head = tokens(text.substr(0, firstEnd == std::string_view::npos ? text.size() : firstEnd));
    if (head.size() != 2 || head[0] != kMagic) return fail("not a recording of this game");
    const auto version = wholeNumber<long>(head[1], 0, 1000000);
    if (!version) return fail("not a recording of this game (no format version)");
    if (*version != kVersion)
        return fail("a recording of format version " + std::to_string(*version) + "; this game reads version " +
                    std::to_string(kVersion) + " only");
    // The checksum covers everything before the last line.
    if (text.empty() || text.back() != '\n') return fail("damaged: it does not end with its checksum line");
    // The search starts before the final line break to find the one ending the previous line. If
    // the text is a single line, rfind gives npos, adding 1 wraps to 0, and that line then fails
    // the "end" test.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    const auto last = tokens(text.substr(lastStart, text.size() - 1 - lastStart));
    if (last.size() != 2 || last[0] != "end" || last[1].size() != 8)
        return fail("damaged: it does not end with its checksum line (cut short?)");
    std::uint32_t want = 0;
    {
        const auto [p, ec] = std::from_chars(last[1].data(), last[1].data() + last[1].size(), want, 16);
        if (ec != std::errc() || p != last[1].data() + last[1].size()) return fail("damaged: a bad checksum line");
    }
    // A matching sum shows only that the bytes are as written, not that the lines make sense, so
    // every line is still checked below.
    if (engine::crc32(text.substr(0, lastStart)) != want)
        return fail("damaged: its checksum does not match its contents");

    Recording rec;
    bool haveSeed = false, haveScene = false, haveFrames = false;
    int lineNo = 1;
    std::size_t pos = firstEnd + 1;
    while (pos < lastStart) {
        // Always finds a line break, since the byte just before lastStart is one.
        const std::size_t end = text.find('\n', pos);
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const auto t = tokens(line);
        auto bad = [&](const std::string& what) {
            return fail("damaged: line " + std::to_string(lineNo) + ": " + what);
        };
        if (t.empty()) return bad("empty");
        if (haveFrames) return bad("after the frame count");
        // A second seed, or one after the first input, fails this condition and ends in the
        // "unexpected" branch; the scene works the same way.
        if (t[0] == "seed" && !haveSeed && rec.changes.empty()) {
            const auto v = t.size() == 2 ? wholeNumber<std::uint64_t>(t[1], 0, UINT64_MAX) : std::nullopt;
            if (!v) return bad("a seed from 0 to 2^64 - 1");
            rec.seed = *v;
            haveSeed = true;
        } else if (t[0] == "scene" && !haveScene && rec.changes.empty()) {
            if (t.size() != 2) return bad("one scene name");
            rec.scene = std::string(t[1]);
            haveScene = true;
        } else if (t[0] == "file" && rec.changes.empty()) {
            if (t.size() != 3) return bad("a file name and its bytes");
            const auto& known = keptFileNames();
            // The name must equal an entry of the fixed list, so a recording cannot bring in a
            // path of its own.
            if (std::find(known.begin(), known.end(), t[1]) == known.end())
                return bad("a file the game does not keep: " + engine::Log::sanitize(t[1], 60));
            for (const auto& f : rec.files)
                if (f.first == t[1]) return bad("a second copy of " + f.first);
            // Tested on the encoded length, before memory is spent on decoding. For 1048576 bytes
            // this is (349525 + 1) * 4 = 1398104 characters, the padded Base64 length of exactly 1
            // MiB.
            if (t[2].size() > (kMaxFileBytes / 3 + 1) * 4) return bad("a file larger than 1 MiB");
            auto bytes = game::Base64Decode(t[2]);
            if (!bytes) return bad("a file whose bytes are not Base64");
            rec.files.emplace_back(std::string(t[1]), std::move(*bytes));
        } else if (t[0] == "i" && haveSeed && haveScene) {
            Frame f;
            if (!parseFrame(t, 2147483647L, f)) return bad("a frame's input out of shape or range");
            // Player looks for changes in order and needs one for frame 0, or it would start with
            // its default input. Frames 0, 10, 10 are refused because the numbers must strictly
            // rise.
            if (rec.changes.empty() ? f.frame != 0 : f.frame <= rec.changes.back().frame)
                return bad(rec.changes.empty() ? "the first input is not frame 0's" : "frames out of order");
            rec.changes.push_back(std::move(f));
        } else if (t[0] == "frames" && !rec.changes.empty()) {
            // The count may equal the last change's frame but not be lower.
            const auto v = t.size() == 2 ? wholeNumber<long>(t[1], 0, 2147483647L) : std::nullopt;
            if (!v || *v < rec.changes.back().frame) return bad("a frame count before the last input");
            rec.frames = *v;
            haveFrames = true;
        } else {
            // Also reached by known words in the wrong place, such as an input before the seed and
            // scene, or a frame count with no inputs.
            return bad("unexpected \"" + engine::Log::sanitize(t[0], 40) + "\"");
        }
    }
    if (!haveSeed || !haveScene || !haveFrames)
        return fail("damaged: the seed, the scene or the frame count is missing");
    return rec;
}

std::optional<Recording> Recording::load(const std::string& path, std::string& error) {
    // Binary mode keeps line ends as they are; a translated byte would break the checksum.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    // The last, short read fails but still delivers bytes, hence the gcount test: 100000 bytes
    // arrive as 65536, then 34464, then a read of 0 ends the loop. Checking the size inside the
    // loop stops an oversized file after at most one extra buffer.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, std::size_t(in.gcount()));
        if (text.size() > kMaxBytes) {
            error = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
            return std::nullopt;
        }
    }
    return parse(text, error);
}

// The first call always stores, so it should be for frame 0, and later calls must come with rising
// frame numbers, or parse will refuse the result. A press flagged only in frame 10 makes two
// entries, at 10 and at 11. The seed, scene, files and total frame count are not set here; they
// are filled through recording().
void Recorder::capture(long frame, float dt, const engine::InputState& input) {
    if (!rec_.changes.empty() && rec_.changes.back().dt == dt && sameInput(rec_.changes.back().input, input)) return;
    rec_.changes.push_back({frame, dt, input});
}

float Player::apply(long frame, engine::InputState& input) {
    // Moves forward only, so frames must be asked for in rising order. If calls skip frames, the
    // latest due change wins and the ones between are lost. With changes at 0 and 10, frames 0 to
    // 9 get the first and frame 10 onwards the second.
    while (next_ < rec_.changes.size() && rec_.changes[next_].frame <= frame) {
        current_ = rec_.changes[next_].input;
        dt_ = rec_.changes[next_].dt;
        ++next_;
    }
    // Replaces the caller's whole input state, so live input gathered for this frame has no
    // effect.
    input = current_;
    return dt_;
}

}  // namespace app
