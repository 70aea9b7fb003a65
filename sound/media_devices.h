// The media device table: the aliases the game has opened, the file behind each
// and which one is playing. It takes the game's command strings and drives a
// music backend; commands that make no sense in the current state are ignored,
// as the game never reads a result.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sound/media.h"
#include "sound/media_command.h"
#include "sound/music_backend.h"

namespace vorla {

class MediaDevices : public Media {
public:
    explicit MediaDevices(std::unique_ptr<MusicBackend> backend);
    // Frees every device still open (the game closes them on unload, but an
    // immediate end does not).
    ~MediaDevices() override;
    MediaDevices(const MediaDevices&) = delete;
    MediaDevices& operator=(const MediaDevices&) = delete;

    void send(const std::string& command) override;

    bool isOpen(const std::string& alias) const { return devices_.count(alias) != 0; }
    // The resolved file behind an open alias, empty when it is not open.
    std::string fileOf(const std::string& alias) const;
    // The alias last started and not stopped since, empty when none.
    const std::string& playing() const { return playing_; }

private:
    struct Device {
        std::string file;
        int piece;
        int volume = 1000;
    };

    void open(const MediaCommand& cmd);
    void play(const MediaCommand& cmd);
    void stop(const std::string& alias);
    void close(const std::string& alias);
    void setVolume(const MediaCommand& cmd);

    std::unique_ptr<MusicBackend> backend_;
    std::map<std::string, Device> devices_;
    std::string playing_;
    int backendVolume_ = 1000;  // what the player was last told
};

}  // namespace vorla
