// Which way the window is drawn, for what the host and SDL offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/sdl/sdl_present_choice.h"

using platform::sdl::GpuDevices;
using platform::sdl::Presenter;

namespace {

// Runs the choice between drawing on the CPU and an accelerated renderer through tables of cases.
// The choice is made twice: before any renderer exists, from the requested name and the GPU
// devices found, and again from the renderer SDL gave and its GL string. In both, a driver asked
// for by name outranks what was detected. The Linux part builds throwaway device folders to check
// the search that supplies the first step's device state.
TEST(PresentChoice, SoftwareRasterizersAreKnownByTheirGlRendererString) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // The match is on a part of the string and ignores case: "swrast" counts behind an Intel name,
    // and so does "LLVMPIPE". "LLVM" alone must not count, since the AMD row carries it for a real
    // GPU. An empty or null string is not taken as software.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics (swrast)", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Apple Software Renderer", true},
        {"LLVMPIPE", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Mesa)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glRenderer != nullptr ? c.glRenderer : "(none)");
        EXPECT_EQ(platform::sdl::isSoftwareRasterizer(c.glRenderer), c.software);
    }
}

TEST(PresentChoice, GlIsLeftUnloadedOnlyWhenNoGpuCouldDraw) {
    struct Case {
        const char* requested;
        GpuDevices devices;
        Presenter presenter;
    };
    // Without a request only Absent leads to Cpu; Unknown still goes on to a renderer. An empty
    // request behaves like a null one, and "Software" matches in spite of its capital.
    const Case cases[] = {
        {nullptr, GpuDevices::Absent, Presenter::Cpu},
        {"", GpuDevices::Absent, Presenter::Cpu},
        {nullptr, GpuDevices::Present, Presenter::Accelerated},
        {nullptr, GpuDevices::Unknown, Presenter::Accelerated},   // GL will tell
        {"software", GpuDevices::Present, Presenter::Cpu},
        {"Software", GpuDevices::Unknown, Presenter::Cpu},
        {"opengl", GpuDevices::Absent, Presenter::Accelerated},   // asked for by name
        {"opengles2", GpuDevices::Present, Presenter::Accelerated},
    };
    for (const Case& c : cases) {
        // A null request prints as "(none)" and an empty one as nothing, so the two rows with
        // Absent can be told apart when one fails.
        SCOPED_TRACE(testing::Message() << (c.requested ? c.requested : "(none)") << " devices "
                                        << static_cast<int>(c.devices));
        EXPECT_EQ(platform::sdl::presenterBeforeRenderer(c.requested, c.devices), c.presenter);
    }
}

TEST(PresentChoice, AGlRendererThatRasterizesOnTheCpuGivesWayToTheSoftwareOne) {
    struct Case {
        const char* requested;
        const char* renderer;
        const char* glRenderer;
        Presenter presenter;
    };
    // The same llvmpipe string gives Cpu when nothing was requested and Accelerated when "opengl"
    // was. A renderer with no GL string, such as metal, is judged by its name alone, and
    // "software" is Cpu.
    const Case cases[] = {
        {nullptr, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", Presenter::Cpu},
        {nullptr, "opengles2", "softpipe", Presenter::Cpu},
        {nullptr, "opengl", "AMD Radeon RX 6600 (navi23)", Presenter::Accelerated},
        {nullptr, "opengl", "", Presenter::Accelerated},   // unreadable: trust it
        {nullptr, "direct3d11", "", Presenter::Accelerated},
        {nullptr, "metal", nullptr, Presenter::Accelerated},
        {nullptr, "software", nullptr, Presenter::Cpu},   // SDL had nothing better
        {"opengl", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", Presenter::Accelerated},
        {"software", "software", nullptr, Presenter::Cpu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.requested ? c.requested : "(none)") << " / "
                                        << c.renderer << " / "
                                        << (c.glRenderer ? c.glRenderer : "(none)"));
        EXPECT_EQ(platform::sdl::presenterForRenderer(c.requested, c.renderer, c.glRenderer),
                  c.presenter);
    }
}

#ifdef __linux__
// A stand-in for /dev holding the given device names.
class FakeDevices {
public:
    explicit FakeDevices(const std::vector<std::string>& names) {
        // The counter keeps folders of one process apart, since the seed is the same for all of
        // them.
        root = std::filesystem::temp_directory_path() /
               ("kelpar-dev-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + std::to_string(counter++));
        // A folder of the same name left by an earlier run would add its devices to this case.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        for (const std::string& name : names) {
            const std::filesystem::path path = root / name;
            // Names may hold a slash: "dri/renderD128" needs its "dri" folder first, as opening a
            // file for writing creates no folders.
            std::filesystem::create_directories(path.parent_path());
            // These are ordinary one-byte files, so the search has to go by name and not by file
            // type to find them.
            std::ofstream(path).put('\0');
        }
    }
    ~FakeDevices() { std::filesystem::remove_all(root); }
    std::string path() const { return root.string(); }

private:
    static inline int counter = 0;
    std::filesystem::path root;
};

TEST(PresentChoice, GpuDevicesAreFoundByTheirDeviceNodes) {
    struct Case {
        const char* name;
        std::vector<std::string> devices;
        GpuDevices found;
    };
    // A "dri" folder is not enough for Present: it has to hold a card or render node, and
    // "by-path" is neither.
    const std::vector<Case> cases = {
        {"container without a GPU", {"null", "tty", "shm/x"}, GpuDevices::Absent},
        {"DRM render node", {"null", "dri/renderD128"}, GpuDevices::Present},
        {"DRM card only", {"dri/card0"}, GpuDevices::Present},
        {"empty dri folder", {"dri/by-path/x"}, GpuDevices::Absent},
        {"NVIDIA's driver", {"nvidiactl", "nvidia0"}, GpuDevices::Present},
        {"WSL", {"dxg"}, GpuDevices::Present},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so its folder is gone before the next case builds its
        // own.
        const FakeDevices dev(c.devices);
        EXPECT_EQ(platform::sdl::findGpuDevices(dev.path()), c.found);
    }
    // A folder that cannot be looked into gives Unknown rather than Absent, which keeps the
    // accelerated path open.
    EXPECT_EQ(platform::sdl::findGpuDevices("/nonexistent/kelpar-dev"), GpuDevices::Unknown);
}
#endif

}  // namespace
