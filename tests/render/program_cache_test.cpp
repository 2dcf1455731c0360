// The shaders' binaries kept in a folder: a window that finds them links its
// programs from them and draws what a window that compiled them draws; a
// damaged or foreign file is passed over, the programs are compiled and the
// file is written whole again; a folder that cannot be written costs nothing
// but the keeping. Needs a display (CI runs the tests under xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/Frontend.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
namespace meshes = engine::meshes;

// The file's layout as the cache writes it: tag, format, length, checksum, binary.
constexpr std::size_t kHeader = 8 + 4 + 4 + 8;

std::uint64_t fnv(const char* p, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ull;
    return h;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ProgramCacheRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        dir_ = testsupport::freshDir("program_cache");
        cache_ = dir_ / "gl-programs";
        // A mesh on the ground under a camera (the lit mesh and floor programs)
        // and a UI panel over it (the sprite program).
        engine::GameObject& cam = world_.create("Main Camera");
        cam.transform().setPosition({0, 10, -6});
        cam.transform().setEulerAngles({60, 0, 0});
        cam.addComponent<engine::Camera>().clearColor = {0.2f, 0.4f, 0.8f, 1.0f};
        auto add = [&](const char* name, engine::Mesh mesh, glm::vec3 at) {
            engine::GameObject& o = world_.create(name);
            o.transform().setPosition(at);
            o.addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)));
        };
        add("Ground", meshes::plane({40, 40}, 1, {0.1f, 0.8f, 0.1f, 1}), {0, 0, 0});
        add("Box", meshes::box({2, 2, 2}, {1, 0.1f, 0.1f, 1}), {0, 1, 0});
        engine::GameObject& canvas = world_.create("Canvas");
        canvas.addComponent<engine::ui::Canvas>().referenceResolution = {160, 120};
        engine::ui::rectOf(canvas);
        engine::GameObject& panel = world_.create("Panel", &canvas.transform());
        engine::ui::rectOf(panel).set({0.05f, 0.05f}, {0.4f, 0.3f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        panel.addComponent<engine::ui::Image>().color = {0.9f, 0.8f, 0.2f, 0.8f};
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::unique_ptr<render::Frontend> open(const std::string& cache) {
        render::FrontendSettings s;
        s.width = 160;
        s.height = 120;
        s.resizable = false;
        s.vsync = false;
        s.programCache = cache;
        return std::make_unique<render::Frontend>(s);
    }
    // One frame of the test's world, read back.
    std::vector<std::uint8_t> draw(render::Frontend& fe) {
        const glm::ivec2 size = fe.drawableSize();
        world_.input().screenSize = glm::vec2(size);
        fe.makeCurrent();
        fe.renderer().render(world_, size);
        return fe.renderer().readPixels(size);
    }
    // The files of the cache, each by name with its inode: a file written anew gets a new one.
    std::map<std::string, ino_t> files() const {
        std::map<std::string, ino_t> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cache_, ec)) {
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0) out[e.path().filename().string()] = st.st_ino;
        }
        return out;
    }
    // The frame drawn by a window that compiles every program, the reference.
    const std::vector<std::uint8_t>& compiledFrame() {
        if (reference_.empty()) {
            const auto fe = open("");
            if (fe->ok()) reference_ = draw(*fe);
        }
        return reference_;
    }

    fs::path dir_, cache_;
    engine::World world_;
    std::vector<std::uint8_t> reference_;
};

TEST_F(ProgramCacheRun, ASecondWindowLinksFromTheKeptBinariesAndDrawsTheSameFrame) {
    {
        const auto first = open(cache_.string());
        if (!first->ok()) GTEST_SKIP() << first->error();
        EXPECT_EQ(draw(*first), compiledFrame());
    }
    const auto kept = files();
    ASSERT_GE(kept.size(), 4u) << "one file per program: mesh, floor, sky, shadow, sprite, glyph";
    for (const auto& [name, inode] : kept) EXPECT_EQ(fs::path(name).extension(), ".bin") << name;

    const auto second = open(cache_.string());
    ASSERT_TRUE(second->ok()) << second->error();
    EXPECT_EQ(draw(*second), compiledFrame());
    EXPECT_EQ(files(), kept) << "a program linked from its binary writes nothing";
}

// Each way a kept file can be wrong, done to every file: the window still
// opens and draws as a compiling one, and every file is written anew, whole
// (the window after it links from them and writes nothing).
TEST_F(ProgramCacheRun, ADamagedOrForeignFileIsPassedOverAndWrittenAnew) {
    {
        const auto first = open(cache_.string());
        if (!first->ok()) GTEST_SKIP() << first->error();
    }
    std::map<std::string, std::string> good;
    for (const auto& [name, inode] : files()) good[name] = testsupport::readFile(cache_ / name);
    ASSERT_FALSE(good.empty());

    struct Damage {
        const char* what;
        std::string (*make)(std::string);
    };
    const Damage damages[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut inside the header", [](std::string f) { return f.substr(0, kHeader - 3); }},
        {"cut inside the binary", [](std::string f) { return f.substr(0, f.size() - 7); }},
        {"another layout's tag",
         [](std::string f) {
             f[7] = '9';
             return f;
         }},
        {"a byte of the binary changed",
         [](std::string f) {
             f[kHeader + (f.size() - kHeader) / 2] ^= 0x40;
             return f;
         }},
        {"a length beyond the file",
         [](std::string f) {
             f[12] = char(f[12] + 1);
             return f;
         }},
        {"the driver's format changed",
         [](std::string f) {
             f[8] = char(f[8] ^ 0x5A);
             return f;
         }},
        {"a binary the driver refuses, its checksum right",
         [](std::string f) {
             for (std::size_t i = kHeader; i < f.size(); ++i) f[i] = char(i * 37);
             const std::uint64_t sum = fnv(f.data() + kHeader, f.size() - kHeader);
             std::memcpy(f.data() + 16, &sum, 8);
             return f;
         }},
        {"larger than any binary",
         [](std::string f) {
             f.resize(kHeader + (8u << 20) + 1, '\0');
             return f;
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        for (const auto& [name, bytes] : good) writeFile(cache_ / name, d.make(bytes));
        const auto before = files();
        {
            const auto fe = open(cache_.string());
            ASSERT_TRUE(fe->ok()) << fe->error();
            EXPECT_EQ(draw(*fe), compiledFrame());
        }
        const auto after = files();
        ASSERT_EQ(after.size(), good.size());
        for (const auto& [name, inode] : after) EXPECT_NE(inode, before.at(name)) << name << " not written anew";
        const auto next = open(cache_.string());
        ASSERT_TRUE(next->ok()) << next->error();
        EXPECT_EQ(files(), after) << "the files written anew are whole";
    }
}

TEST_F(ProgramCacheRun, AFolderThatCannotBeWrittenKeepsNothingAndTheWindowDrawsAlike) {
    const fs::path blocker = dir_ / "not-a-folder";
    writeFile(blocker, "a file where the folder would go");
    const auto fe = open(blocker.string());
    if (!fe->ok()) GTEST_SKIP() << fe->error();
    EXPECT_EQ(draw(*fe), compiledFrame());
    EXPECT_EQ(testsupport::readFile(blocker), "a file where the folder would go");
    EXPECT_FALSE(fs::exists(blocker.string() + ".part"));
}

}  // namespace
#endif
