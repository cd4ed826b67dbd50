// The player's volume, a host's own setting the game never sees: a level
// from 0 to 100 (the keys step it by 10) and a mute that keeps the level.
// It scales the synthesizer's output (tone_synth.h); the desktop keeps it in
// $XDG_CONFIG_HOME/kelpar/volume, the page in its storage.
//
//     Volume volume;
//     readVolumeFile(volumeFilePath(), volume);
//     volume.louder();
//     synth.setGain(volume.gain());
#pragma once

#include <string>

namespace platform {

struct Volume {
    static constexpr int Step = 10;
    int level = 100;   // 0..100
    bool muted = false;

    void louder() { set(level + Step); }
    void quieter() { set(level - Step); }
    void toggleMute() { muted = !muted; }
    void set(int newLevel);
    // The gain of the sound: the level's share squared, so that the steps
    // sound even; 0 when muted.
    double gain() const;
    // What the window's title says: "volume 70" or "sound muted (volume 70)".
    std::string text() const;
};

// A level as the option gives it: a whole number 0..100.
bool parseVolumeLevel(const std::string& text, int& level);

// The kept volume: its file's path ($XDG_CONFIG_HOME/kelpar/volume, else
// ~/.config/kelpar/volume; empty without either), reading it (false, and
// the volume as it was, when there is none or it says nothing sensible)
// and writing it whole (the folder made when missing).
std::string volumeFilePath();
bool readVolumeFile(const std::string& path, Volume& volume);
bool writeVolumeFile(const std::string& path, const Volume& volume, std::string& error);

}  // namespace platform
