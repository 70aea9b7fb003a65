// Case-insensitive path resolution against the program's directory.
#include "surface/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace vorla {

namespace {

std::vector<std::string> splitComponents(const std::string& rel) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : rel) {
        if (ch == '\\' || ch == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals want ignoring case; an exact match wins.
std::string findEntry(const std::string& dir, const std::string& want) {
    // A name that already exists as written is returned without reading the directory.
    if (exists(dir + "/" + want)) return want;
    DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        // The first matching entry that readdir reports wins. An unreadable directory or no match
        // gives an empty string.
        if (::strcasecmp(e->d_name, want.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string resolvePath(const std::string& dir, const std::string& rel) {
    // Trailing separators are trimmed below, but a lone "/" is kept.
    std::string path = dir;
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    bool matching = true;  // every component so far exists on disk
    for (const std::string& part : splitComponents(rel)) {
        std::string entry;
        if (matching) entry = (part == "." || part == "..") ? part : findEntry(path, part);
        // After the first component that is not found, the rest are appended as written without
        // being looked up.
        if (entry.empty()) matching = false;
        path += "/" + (entry.empty() ? part : entry);
    }
    return path;
}

}  // namespace vorla
