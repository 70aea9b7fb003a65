// The art tool: renders every picture of the game from its source (grids under
// art/, stars and the menu backdrop drawn in code) and writes data/picture/*.bmp.
//
//   vorla_pixelart <source dir>                  write the pictures
//   vorla_pixelart <source dir> --check          compare with the committed files
//   vorla_pixelart <source dir> --sheet out.png  also write contact sheets to look at
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drawn.h"
#include "grid.h"
#include "image.h"
#include "sheet.h"

using namespace pixelart;

namespace {

// Every picture the game loads, with the size its controls are designed for.
const std::vector<std::pair<std::string, std::pair<int, int>>> kPictures = {
    {"tavil", {27, 52}},  {"tavi", {27, 52}},    {"tavir", {27, 52}},
    {"peloral", {27, 52}}, {"pelora", {27, 52}}, {"pelorar", {27, 52}},
    {"sheepl", {32, 22}}, {"sheepr", {32, 22}},  {"gelvi", {51, 66}},
    {"gelvi_in_shock", {51, 66}}, {"bigstar_yellow", {48, 48}}, {"bigstar_red", {48, 48}},
    {"bigstar_green", {48, 48}}, {"bomb", {27, 27}}, {"life", {25, 27}},
    {"star", {35, 35}},   {"grass", {15, 27}},   {"mainmenu", {820, 660}},
};

// Grid pictures come first; the drawn stars and backdrop then replace any grid picture of the same
// name. A grid picture not listed in kPictures is rendered but never written by main.
std::map<std::string, Image> renderAll(const std::string& root) {
    std::map<std::string, Image> all = loadGridPictures(root + "/tools/pixelart/art");
    all["bigstar_yellow"] = drawStar(48, 23.4, 0.47,
        {hex("fff6a8"), hex("ffd21f"), hex("e09a00"), hex("7a4300"), hex("ffffe8")});
    all["bigstar_red"] = drawStar(48, 23.4, 0.47,
        {hex("ff9a8a"), hex("ee2a2a"), hex("a80c1c"), hex("560010"), hex("ffe0d8")});
    all["bigstar_green"] = drawStar(48, 23.4, 0.47,
        {hex("b8f5a0"), hex("3cc24a"), hex("16803a"), hex("003d1c"), hex("f0ffe0")});
    all["star"] = drawStar(35, 17.0, 0.5,
        {hex("fffbe0"), hex("ffe86a"), hex("f0b020"), hex("a05a00"), hex("ffffff")});
    all["mainmenu"] = drawMainMenu();
    return all;
}

// A missing or unreadable file yields an empty string, which never equals an encoded BMP, so check
// mode reports it and write mode writes it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vorla_pixelart <source dir> [--check] [--sheet out.png]\n";
        return 2;
    }
    const std::string root = argv[1];
    bool check = false;
    std::string sheetPath;
    // --sheet without a following path falls through to the unknown-argument error; exit code 2
    // marks bad usage, 1 any other failure.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") check = true;
        else if (a == "--sheet" && i + 1 < argc) sheetPath = argv[++i];
        else {
            std::cerr << "vorla_pixelart: unknown argument " << a << "\n";
            return 2;
        }
    }

    std::map<std::string, Image> all;
    // A parse or render error stops the tool before any file is read or written.
    try {
        all = renderAll(root);
    } catch (const std::exception& e) {
        std::cerr << "vorla_pixelart: " << e.what() << "\n";
        return 1;
    }

    int failures = 0;
    std::vector<std::pair<std::string, const Image*>> ordered;
    // Pictures are handled in kPictures order; a missing or wrong-sized one is counted and
    // skipped, so one run reports every problem.
    for (const auto& [name, size] : kPictures) {
        auto it = all.find(name);
        if (it == all.end()) {
            std::cerr << "vorla_pixelart: no source for " << name << "\n";
            ++failures;
            continue;
        }
        const Image& img = it->second;
        if (img.width != size.first || img.height != size.second) {
            std::cerr << "vorla_pixelart: " << name << " is " << img.width << "x" << img.height
                      << ", the game needs " << size.first << "x" << size.second << "\n";
            ++failures;
            continue;
        }
        // These pointers into all stay valid because all is not changed after rendering.
        ordered.push_back({name, &img});
        const std::string path = root + "/data/picture/" + name + ".bmp";
        const std::string bytes = encodeBmp(img);
        if (check) {
            if (readFile(path) != bytes) {
                std::cerr << "vorla_pixelart: " << path << " differs from its source\n";
                ++failures;
            }
        } else if (readFile(path) != bytes) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
            if (!out) {
                std::cerr << "vorla_pixelart: cannot write " << path << "\n";
                ++failures;
            }
        }
    }
    // Sheets are written only when every picture passed. The menu sheet name comes from the sheet
    // path: "out.png" gives "out-menu.png", and a path with no '.' has "-menu.png" appended.
    if (!sheetPath.empty() && failures == 0) {
        std::ofstream(sheetPath, std::ios::binary) << encodePng(contactSheet(ordered));
        std::string menuPath = sheetPath.substr(0, sheetPath.rfind('.')) + "-menu.png";
        std::ofstream(menuPath, std::ios::binary) << encodePng(menuSheet(all.at("mainmenu")));
        std::cout << "contact sheets: " << sheetPath << ", " << menuPath << "\n";
    }
    // The summary is printed only in check mode, and only when nothing failed.
    if (check && failures == 0) std::cout << "all " << ordered.size() << " pictures match their sources\n";
    return failures ? 1 : 0;
}
