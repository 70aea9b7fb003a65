// The player's name as the page sets it; see web_name.h.
#include "app/web_name.h"

#include <optional>

#include "frontend/file_replace.h"
#include "frontend/language.h"
#include "frontend/player_name.h"
#include "surface/data_file.h"
#include "surface/paths.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

// Spaces alone (ASCII or ideographic) are no name.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\xE3\x80\x80") == std::string::npos; }

// NAME.txt's head: the first line is all that matters, and a usable one is short.
constexpr size_t kNameHead = 4096;

std::string nameFile(const std::string& folder) { return resolvePath(folder, "/NAME.txt"); }

}  // namespace

std::string webNameProblem(const std::string& name) {
    if (!isValidUtf8(name)) return tr("名称不是有效的文字");
    if (name.empty() || blank(name)) return tr("名称不能为空");
    if (hasControlCharacter(name)) return tr("名称里不能有控制字符（如制表符）");
    if (nameCharacters(name) > kMaxPlayerNameLength) return tr("名称最多 32 个字符（一个汉字算一个）");
    if (name == kDefaultPlayerName) return tr("不能使用默认名称gelvi，请换一个");
    if (!utf8ToGbk(name)) return tr("名称里有无法保存的字符，请换一个");
    return {};
}

std::string webStoredName(const std::string& folder) {
    const std::optional<std::string> text = readDataFileHead(nameFile(folder), kNameHead);
    if (!text) return {};
    const size_t end = text->find_first_of("\r\n");
    if (end == std::string::npos && text->size() == kNameHead) return {};
    const std::optional<std::string> name = decodePlayerText(text->substr(0, end));
    if (!name || !webNameProblem(*name).empty()) return {};
    return *name;
}

std::string webSaveName(const std::string& folder, const std::string& name) {
    if (std::string problem = webNameProblem(name); !problem.empty()) return problem;
    std::string line = *utf8ToGbk(name);
    // A GBK name whose bytes are valid UTF-8 too would read back as another.
    if (decodePlayerText(line) != name) line = "\xEF\xBB\xBF" + name;
    std::string why;
    if (!replaceFile(nameFile(folder), line + "\r\n", &why)) return trf("无法保存NAME.txt：{}", {why});
    return {};
}

}  // namespace vorla
