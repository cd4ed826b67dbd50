// The player's volume: its steps, its gain, the option's levels and the
// file that keeps it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/volume.h"
#include "support/run_headless.h"

using platform::Volume;

// Level and mute are separate state: the gain drops to 0 while muted, but the level stays, so a
// second toggle brings the old loudness back.
TEST(Volume, StepsStayInRangeAndMuteKeepsTheLevel) {
    Volume v;
    EXPECT_DOUBLE_EQ(v.gain(), 1.0);
    v.louder();
    EXPECT_EQ(v.level, 100);
    // Three steps of 10 take 100 to 70. The gain follows the square of the level's fraction, 0.7 *
    // 0.7 = 0.49, not the fraction itself.
    for (int i = 0; i < 3; ++i) v.quieter();
    EXPECT_EQ(v.level, 70);
    EXPECT_NEAR(v.gain(), 0.49, 1e-12);
    EXPECT_EQ(v.text(), "volume 70");
    v.toggleMute();
    EXPECT_EQ(v.gain(), 0.0);
    EXPECT_EQ(v.text(), "sound muted (volume 70)");
    v.toggleMute();
    EXPECT_EQ(v.level, 70);
    // Seven steps bring 70 to 0; the other five must hold there and not go negative.
    for (int i = 0; i < 12; ++i) v.quieter();
    EXPECT_EQ(v.level, 0);
    EXPECT_EQ(v.gain(), 0.0);
}

TEST(Volume, OptionTakesWholeLevelsFrom0To100) {
    struct Case { const char* text; bool good; int level; };
    // "0100" is refused although its digits read as 100, and the last text is too large for a
    // 32-bit int.
    for (const Case& c : {Case{"0", true, 0}, Case{"55", true, 55}, Case{"100", true, 100},
                          Case{"101", false, 0}, Case{"-5", false, 0}, Case{"", false, 0},
                          Case{"5x", false, 0}, Case{"0100", false, 0}, Case{"9999999999", false, 0}}) {
        SCOPED_TRACE(c.text);
        // The level is compared for accepted texts only, so what a refused text leaves in it stays
        // open.
        int level = -1;
        EXPECT_EQ(platform::parseVolumeLevel(c.text, level), c.good);
        if (c.good) {
            EXPECT_EQ(level, c.level);
        }
    }
}

TEST(Volume, FileKeepsLevelAndMuteAndRefusesWhatItCannotRead) {
    const std::string folder = testsupport::makeTempDir("volume");
    // The folder is made when missing, as in a fresh home.
    const std::string path = folder + "/config/kelpar/volume";
    Volume kept;
    kept.level = 40;
    kept.muted = true;
    std::string error;
    ASSERT_TRUE(platform::writeVolumeFile(path, kept, error)) << error;
    Volume read;
    ASSERT_TRUE(platform::readVolumeFile(path, read));
    EXPECT_EQ(read.level, 40);
    EXPECT_TRUE(read.muted);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // "50 quiet" and "50 muted more" begin like a good file, so a reader that stored the level
    // before checking the rest would turn 30 into 50.
    for (const char* text : {"", "loud\n", "120\n", "50 quiet\n", "50 muted more\n"}) {
        SCOPED_TRACE(text);
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before it is read.
        std::ofstream(path, std::ios::trunc) << text;
        Volume v;
        v.level = 30;
        EXPECT_FALSE(platform::readVolumeFile(path, v));
        EXPECT_EQ(v.level, 30);
        EXPECT_FALSE(v.muted);
    }
    Volume none;
    EXPECT_FALSE(platform::readVolumeFile(folder + "/missing", none));
    // A folder name of 300 characters is over the 255 that common file systems allow, so the
    // folder cannot be made and the write has to fail with a message.
    EXPECT_FALSE(platform::writeVolumeFile(folder + "/missing/" + std::string(300, 'x') + "/v",
                                           kept, error));
    EXPECT_FALSE(error.empty());
}

// The tests' home is a scratch folder: the file goes under its XDG_CONFIG_HOME.
TEST(Volume, FileIsInTheConfigFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(platform::volumeFilePath(), std::string(config) + "/kelpar/volume");
}
