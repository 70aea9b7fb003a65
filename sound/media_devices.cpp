// The media device table; see media_devices.h.
#include "sound/media_devices.h"

#include <utility>

namespace vorla {

MediaDevices::MediaDevices(std::unique_ptr<MusicBackend> backend) : backend_(std::move(backend)) {}

MediaDevices::~MediaDevices() {
    if (!playing_.empty()) backend_->halt();
    for (const auto& [alias, device] : devices_) backend_->release(device.piece);
}

std::string MediaDevices::fileOf(const std::string& alias) const {
    auto it = devices_.find(alias);
    return it == devices_.end() ? std::string() : it->second.file;
}

void MediaDevices::send(const std::string& command) {
    const std::optional<MediaCommand> cmd = parseMediaCommand(command);
    if (!cmd) return;
    switch (cmd->verb) {
    case MediaCommand::Verb::Open: open(*cmd); break;
    case MediaCommand::Verb::Play: play(*cmd); break;
    case MediaCommand::Verb::Stop: stop(cmd->alias); break;
    case MediaCommand::Verb::Close: close(cmd->alias); break;
    case MediaCommand::Verb::Volume: setVolume(*cmd); break;
    }
}

void MediaDevices::open(const MediaCommand& cmd) {
    // An alias in use stays as it is; a piece that cannot be loaded leaves the
    // alias unopened, so everything later sent to it is silently ignored.
    if (isOpen(cmd.alias)) return;
    const std::string file = resolveMediaPath(cmd.path);
    const int piece = backend_->load(file);
    if (piece <= 0) return;
    devices_[cmd.alias] = Device{file, piece};
}

void MediaDevices::play(const MediaCommand& cmd) {
    auto it = devices_.find(cmd.alias);
    if (it == devices_.end()) return;
    // There is one music channel: the backend replaces whatever sounds, at
    // this device's own volume.
    if (it->second.volume != backendVolume_) backend_->volume(backendVolume_ = it->second.volume);
    backend_->play(it->second.piece, cmd.repeat);
    playing_ = cmd.alias;
}

void MediaDevices::stop(const std::string& alias) {
    if (alias.empty() || alias != playing_) return;
    backend_->halt();
    playing_.clear();
}

void MediaDevices::setVolume(const MediaCommand& cmd) {
    auto it = devices_.find(cmd.alias);
    if (it == devices_.end()) return;
    it->second.volume = cmd.volume;
    if (cmd.alias == playing_ && cmd.volume != backendVolume_) backend_->volume(backendVolume_ = cmd.volume);
}

void MediaDevices::close(const std::string& alias) {
    auto it = devices_.find(alias);
    if (it == devices_.end()) return;
    stop(alias);
    backend_->release(it->second.piece);
    devices_.erase(it);
}

}  // namespace vorla
