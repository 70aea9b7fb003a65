// Writes data/filecheck.dat (digest, two spaces, picture name, CR LF) and
// records/filecheck_digest.h, the digest of that list built into the program.
// Both are made with the game's own md5 so they match what start-up computes.
//
// Usage: vorla_filecheck <source dir>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "records/integrity.h"
#include "records/md5.h"

namespace {

// The first 17 are verified at start-up: every sprite and icon of play. The
// menu backdrop is listed for completeness but lies past the verified lines.
const std::vector<std::string> kPictures = {
    "tavil.bmp",          "tavi.bmp",         "tavir.bmp",      "peloral.bmp",
    "pelora.bmp",         "pelorar.bmp",      "sheepl.bmp",     "sheepr.bmp",
    "gelvi.bmp",          "gelvi_in_shock.bmp", "bigstar_yellow.bmp", "bigstar_red.bmp",
    "bigstar_green.bmp",  "bomb.bmp",         "life.bmp",       "star.bmp",
    "grass.bmp",          "mainmenu.bmp",
};

long fileLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? long(in.tellg()) : -1;
}

// The digest ignores a file's last whole 64-byte piece, and past 56 bytes mod 64
// it ignores the piece's tail, so such lengths would leave bytes unprotected.
bool fullyDigested(long length) {
    long rest = length % 64;
    return length < 64 || (rest >= 1 && rest <= 56);
}

// Leaves an unchanged file alone so that the build does not redo its work.
bool writeFile(const std::string& path, const std::string& content) {
    std::ifstream old(path, std::ios::binary);
    std::string current((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (old && current == content) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vorla_filecheck <source dir>\n";
        return 2;
    }
    const std::string root = argv[1];
    vorla::md5 engine;
    std::string list;
    for (size_t i = 0; i < kPictures.size(); ++i) {
        const std::string path = root + "/data/picture/" + kPictures[i];
        std::string digest = engine.Md5_File_Calc(path);
        if (digest.empty()) {
            std::cerr << "vorla_filecheck: cannot read " << path << "\n";
            return 1;
        }
        if (int(i) < vorla::kVerifiedPictures && !fullyDigested(fileLength(path))) {
            std::cerr << "vorla_filecheck: " << path << " has a length the digest does not fully cover; "
                      << "pad the bitmap\n";
            return 1;
        }
        list += digest + "  " + kPictures[i] + "\r\n";
    }
    if (!fullyDigested(long(list.size()))) {
        std::cerr << "vorla_filecheck: the list's length leaves bytes undigested\n";
        return 1;
    }
    const std::string listPath = root + "/data/filecheck.dat";
    if (!writeFile(listPath, list)) {
        std::cerr << "vorla_filecheck: cannot write " << listPath << "\n";
        return 1;
    }
    const std::string digest = engine.Md5_File_Calc(listPath);
    const std::string header =
        "// The digest of the filecheck.dat we ship. Written by tools/filecheck together\n"
        "// with data/filecheck.dat; regenerate both with that tool, never by hand.\n"
        "#pragma once\n"
        "\n"
        "namespace vorla {\n"
        "\n"
        "inline constexpr char kFileCheckDigest[] = \"" + digest + "\";\n"
        "\n"
        "}  // namespace vorla\n";
    const std::string headerPath = root + "/records/filecheck_digest.h";
    if (!writeFile(headerPath, header)) {
        std::cerr << "vorla_filecheck: cannot write " << headerPath << "\n";
        return 1;
    }
    std::cout << "filecheck.dat: " << kPictures.size() << " pictures, digest " << digest << "\n";
    return 0;
}
