// Reading and rendering the hand-drawn grid pictures.
#include "grid.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace pixelart {

namespace {

// One derivation step, applied in file order; a is the lean shift or the patch x, b the patch y,
// and rows the patch grid.
struct Step {
    std::string op;  // lean, mirror, patch
    int a = 0, b = 0;
    std::vector<std::string> rows;
};

// Everything one file declares; width and height stay 0 unless a size line appears, and from names
// the parent picture.
struct Source {
    std::string file;
    std::string name, from;
    int width = 0, height = 0;
    std::map<char, Rgb> palette;
    std::vector<std::string> rows;
    std::vector<Step> steps;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& why) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + why);
}

Source parse(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail(path, 0, "cannot open");
    Source src;
    src.file = path;
    std::string line;
    int n = 0;
    // Reads exactly count lines, or with count < 0 up to a line reading "end"; it strips CR the
    // way the main loop does and advances n, so later errors name the right line.
    auto readBlock = [&](std::vector<std::string>& into, int count) {
        // count < 0: until a line reading "end"
        while (count != 0 && std::getline(in, line)) {
            ++n;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (count < 0 && line == "end") return;
            into.push_back(line);
            if (count > 0) --count;
        }
        // A fixed-size grid cut short by end of file is an error; an unterminated patch just takes
        // the remaining lines.
        if (count > 0) fail(path, n, "grid ends early");
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string op;
        // Blank lines and lines whose first word starts with '#' are skipped; extra words after a
        // directive's arguments are ignored.
        if (!(words >> op) || op[0] == '#') continue;
        if (op == "name") {
            words >> src.name;
        } else if (op == "size") {
            words >> src.width >> src.height;
        } else if (op == "colour") {
            std::string key, value;
            words >> key >> value;
            if (key.size() != 1) fail(path, n, "palette keys are one character");
            try {
                // A repeated key replaces the earlier colour; hex errors are rethrown with this
                // file and line attached.
                src.palette[key[0]] = hex(value);
            } catch (const std::exception& e) {
                fail(path, n, e.what());
            }
        } else if (op == "rows") {
            // size must come before rows: at height 0 nothing is read, and rendering then fails on
            // the missing rows.
            readBlock(src.rows, src.height);
        } else if (op == "from") {
            words >> src.from;
        } else if (op == "lean") {
            Step s;
            s.op = op;
            words >> s.a;
            src.steps.push_back(s);
        } else if (op == "mirror") {
            Step s;
            s.op = op;
            src.steps.push_back(s);
        } else if (op == "patch") {
            Step s;
            s.op = op;
            words >> s.a >> s.b;
            readBlock(s.rows, -1);
            src.steps.push_back(s);
        } else {
            fail(path, n, "unknown directive '" + op + "'");
        }
    }
    if (src.name.empty()) fail(path, n, "no name");
    return src;
}

// row is used only as the line number in the error.
Rgb colourOf(const Source& src, const std::map<char, Rgb>& palette, char key, int row) {
    auto it = palette.find(key);
    if (it == palette.end()) fail(src.file, row, std::string("colour '") + key + "' is not in the palette");
    return it->second;
}

Image lean(const Image& img, int shift) {
    // Row y moves by shift * (distance from the bottom) / height, rounded, so
    // the feet stay put and the head leans furthest.
    Image out(img.width, img.height);
    for (int y = 0; y < img.height; ++y) {
        // Worked example with height 52 and shift -2: row 0 gets dx -2 (moves 2 left), row 25 gets
        // lround(-2 * 26 / 51) = -1, and row 51 gets 0. Pixels shifted in from outside keep
        // Image's transparent fill, and pixels shifted past the edge are lost.
        int dx = int(std::lround(double(shift) * (img.height - 1 - y) / (img.height - 1)));
        for (int x = 0; x < img.width; ++x) {
            int sx = x - dx;
            if (sx >= 0 && sx < img.width) out.at(x, y) = img.at(sx, y);
        }
    }
    return out;
}

Image mirror(const Image& img) {
    Image out(img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) out.at(x, y) = img.at(img.width - 1 - x, y);
    return out;
}

}  // namespace

std::map<std::string, Image> loadGridPictures(const std::string& dir) {
    std::map<std::string, Source> sources;
    std::vector<std::string> files;
    // Only *.txt files directly inside dir are read; sorting fixes the order, so the duplicate
    // error always names the later file.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".txt") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Source s = parse(f);
        if (sources.count(s.name)) fail(f, 0, "picture '" + s.name + "' defined twice");
        sources[s.name] = s;
    }

    std::map<std::string, Image> done;
    std::map<std::string, std::map<char, Rgb>> palettes;
    // A recursive, memoised renderer. It returns a reference into done, which stays valid because
    // std::map never moves its elements on insert.
    std::function<const Image&(const std::string&, int)> render = [&](const std::string& name,
                                                                       int depth) -> const Image& {
        if (auto it = done.find(name); it != done.end()) return it->second;
        auto it = sources.find(name);
        if (it == sources.end()) throw std::runtime_error("no picture named '" + name + "'");
        // A chain of from links deeper than eight steps is reported as a loop too.
        if (depth > 8) throw std::runtime_error("pictures derive from each other in a loop: " + name);
        const Source& src = it->second;

        Image img;
        std::map<char, Rgb> palette;
        if (!src.from.empty()) {
            img = render(src.from, depth + 1);
            // A derived picture starts from its parent's pixels and merged palette;
            // palettes[src.from] is filled because the parent's render has just returned. Its own
            // colour lines then override key by key.
            palette = palettes[src.from];
        }
        for (const auto& [k, c] : src.palette) palette[k] = c;
        if (src.from.empty()) {
            // A base picture needs a size and exactly height rows of width characters, each of
            // them in the palette.
            if (src.width <= 0 || src.height <= 0) fail(src.file, 0, "no size");
            img = Image(src.width, src.height);
            for (int y = 0; y < src.height; ++y) {
                const std::string& row = src.rows.at(size_t(y));
                if (int(row.size()) != src.width)
                    fail(src.file, y, "row " + std::to_string(y) + " is " + std::to_string(row.size()) +
                                          " wide, not " + std::to_string(src.width));
                for (int x = 0; x < src.width; ++x) img.at(x, y) = colourOf(src, palette, row[size_t(x)], y);
            }
        } else if (src.width && (src.width != img.width || src.height != img.height)) {
            fail(src.file, 0, "size differs from the picture it derives from");
        }
        // Steps apply in file order, each to the result so far, so mirror then lean gives a
        // different picture from lean then mirror.
        for (const Step& s : src.steps) {
            if (s.op == "lean") img = lean(img, s.a);
            if (s.op == "mirror") img = mirror(img);
            if (s.op == "patch") {
                for (size_t r = 0; r < s.rows.size(); ++r)
                    for (size_t c = 0; c < s.rows[r].size(); ++c) {
                        char k = s.rows[r][c];
                        // Space and '_' leave the pixel as it is; any other character must be in
                        // the palette and land inside the picture.
                        if (k == ' ' || k == '_') continue;
                        int x = s.a + int(c), y = s.b + int(r);
                        if (!img.inside(x, y)) fail(src.file, 0, "patch leaves the picture");
                        img.at(x, y) = colourOf(src, palette, k, int(r));
                    }
            }
        }
        // Stored so that pictures deriving from this one inherit the merged palette.
        palettes[name] = palette;
        return done[name] = img;
    };
    // Renders every source, including ones used only as parents; the memo renders each one once.
    for (const auto& [name, src] : sources) render(name, 0);
    return done;
}

}  // namespace pixelart
