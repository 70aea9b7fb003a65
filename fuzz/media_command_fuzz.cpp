// The media command parser on any command string: a command it accepts has a
// one-word alias, and an open names a file.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sound/media_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string command(reinterpret_cast<const char*>(data), size);
    const auto cmd = vorla::parseMediaCommand(command);
    if (!cmd) return 0;
    if (cmd->alias.empty()) std::abort();
    for (char c : cmd->alias)
        if (!std::isgraph(static_cast<unsigned char>(c))) std::abort();
    if (cmd->verb == vorla::MediaCommand::Verb::Open && cmd->path.empty()) std::abort();
    return 0;
}
