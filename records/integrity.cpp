// Verifying filecheck.dat and the pictures it lists, before anything else runs.
#include "records/integrity.h"
#include "frontend/language.h"

#include <optional>
#include <utility>

#include "records/filecheck_digest.h"
#include "records/md5.h"
#include "surface/data_file.h"
#include "surface/paths.h"
#include "surface/platform.h"

namespace vorla {

namespace {

// Splits text into lines the way a text-file line reader does: CR LF, LF or a
// lone CR ends a line; a final line without an ending still counts.
void readLines(const std::string& text, std::array<std::string, kFileCheckTableSize>& lines) {
    size_t index = 0, at = 0;
    while (at < text.size() && index < lines.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines[index++] = text.substr(at, end - at);
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
}

// The whole file, or false when it is missing, not a regular file, unreadable
// or far longer than a list of a few dozen lines can be.
bool readWholeFile(const std::string& path, std::string& out) {
    std::optional<std::string> bytes = readDataFile(path, 1 << 20);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

}  // namespace

void checkResources(md5& engine, Platform& platform, const std::string& appDir,
                    std::array<std::string, kFileCheckTableSize>& fileCheckLines) {
    checkResources(engine, platform, appDir, fileCheckLines, kFileCheckDigest);
}

void checkResources(md5& engine, Platform& platform, const std::string& appDir,
                    std::array<std::string, kFileCheckTableSize>& fileCheckLines,
                    const std::string& listDigest) {
    for (std::string& line : fileCheckLines) line.clear();

    const std::string listPath = resolvePath(appDir, "\\filecheck.dat");
    std::string text;
    if (!readWholeFile(listPath, text)) {
        platform.MsgBox(trf("无法读取文件 filecheck.dat（{}），游戏无法启动。请重新安装游戏。", {listPath}));
        platform.End(kIntegrityFailureStatus);
    }
    readLines(text, fileCheckLines);

    if (engine.Md5_File_Calc(resolvePath(appDir, "/filecheck.dat")) != listDigest) {
        platform.MsgBox(tr(kCoreFileChangedMessage));
        platform.End(kIntegrityFailureStatus);
    }

    for (int i = 0; i < kVerifiedPictures; ++i) {
        const std::string& line = fileCheckLines[size_t(i)];
        std::string expected = line.substr(0, 32);
        std::string name = line.size() > 34 ? line.substr(34) : std::string();
        if (engine.Md5_File_Calc(resolvePath(appDir, "\\Picture\\" + name)) != expected) {
            platform.MsgBox(tr(kResourceChangedMessage));
            platform.End(kIntegrityFailureStatus);
        }
    }
}

}  // namespace vorla
