// The window model's drawing fingerprint; see frame_signature.h. It has to
// follow what Renderer::draw reads: a property the renderer starts to use
// belongs here too, or a change of it would not be shown until something else
// moves.
#include "surface/sdl/frame_signature.h"

#include <cstring>
#include <string>

#include "surface/sdl/renderer.h"

namespace vorla {

namespace {

// FNV-1a over the values in the order they are added.
class Hash {
public:
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001B3ull;
    }
    void add(std::uint64_t v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        add(std::uint64_t(s.size()));
        bytes(s.data(), s.size());
    }
    void add(const Font& f) {
        add(f.face);
        std::uint64_t size;
        static_assert(sizeof size == sizeof f.size);
        std::memcpy(&size, &f.size, sizeof size);
        add(size);
        add(std::uint64_t(f.bold) << 1 | std::uint64_t(f.italic));
    }
    void add(const PictureRef& p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p.get()))); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

void addChildren(Hash& h, const Container& c);

// The control's own look, without what it contains.
void addOwn(Hash& h, const Control& c) {
    h.add(std::uint64_t(c.kind));
    h.add(std::uint64_t(std::uint32_t(toPixels(c.Left))) << 32 | std::uint32_t(toPixels(c.Top)));
    h.add(std::uint64_t(std::uint32_t(toPixels(c.Width))) << 32 | std::uint32_t(toPixels(c.Height)));
    switch (c.kind) {
        case ControlKind::Label: {
            const auto& l = static_cast<const Label&>(c);
            h.add(l.Caption);
            h.add(l.font);
            h.add(std::uint64_t(l.ForeColor) << 32 | l.BackColor);
            h.add(std::uint64_t(l.BackStyle) << 8 | std::uint64_t(l.Alignment));
            break;
        }
        case ControlKind::Image: {
            const auto& i = static_cast<const Image&>(c);
            h.add(i.picture());
            h.add(std::uint64_t(i.Stretch));
            break;
        }
        case ControlKind::Shape: {
            const auto& s = static_cast<const Shape&>(c);
            h.add(std::uint64_t(s.shape) << 32 | std::uint64_t(s.FillStyle) << 16 | std::uint64_t(s.BackStyle) << 8 |
                  std::uint64_t(s.BorderStyle));
            h.add(std::uint64_t(s.FillColor) << 32 | s.BorderColor);
            h.add(s.BackColor);
            break;
        }
        case ControlKind::PictureBox: {
            const auto& p = static_cast<const PictureBox&>(c);
            h.add(p.BackColor);
            h.add(p.Picture);
            break;
        }
        case ControlKind::Frame: {
            const auto& f = static_cast<const Frame&>(c);
            h.add(f.Caption);
            h.add(f.font);
            h.add(std::uint64_t(f.ForeColor) << 32 | f.BackColor);
            break;
        }
    }
}

void addControl(Hash& h, const Control& c) {
    addOwn(h, c);
    if (c.kind == ControlKind::PictureBox) addChildren(h, static_cast<const PictureBox&>(c));
    if (c.kind == ControlKind::Frame) addChildren(h, static_cast<const Frame&>(c));
}

void addChildren(Hash& h, const Container& c) {
    std::uint64_t position = 0;
    for (const Control* child : c.children) {
        ++position;
        if (!child->Visible) continue;
        // The place in the order matters where controls overlap.
        h.add(position);
        addControl(h, *child);
    }
    h.add(~std::uint64_t(0));  // the end of this container's list
}

}  // namespace

std::uint64_t controlSignature(const Control& control) {
    Hash h;
    addOwn(h, control);
    return h.value();
}

std::uint64_t frameSignature(const Form1& form) {
    Hash h;
    h.add(form.Caption);
    addChildren(h, form);
    return h.value();
}

}  // namespace vorla
