// The record screen's list as the player moves through it: the listed games,
// which one is highlighted, and the part of the list that fits on the screen.
#pragma once

#include <string>
#include <vector>

#include "records/ledger.h"
#include "records/record_columns.h"

namespace vorla {

class RecordView {
public:
    // Lines the label shows below its header.
    static constexpr int kRows = 24;

    // The list in the ledger's order, the newest game highlighted and in view.
    void load(std::vector<ListedRecord> records);
    void clear() { load({}); }
    // Moves the highlight by delta (clamped), scrolling to keep it in view.
    void move(int delta);
    // Highlights the game at index (clamped), scrolling to keep it in view.
    void select(int index);
    // The header, then the rows in view; the highlighted one ends with a marker.
    std::string caption() const;
    // The highlighted game; nullptr when nothing is listed.
    const ListedRecord* highlighted() const;
    int highlight() const { return highlight_; }
    int top() const { return top_; }
    int size() const { return int(records_.size()); }

    // How wide a text is drawn in the list's font; the window sets the real
    // measure, without one every character takes its columns.
    TextWidth textWidth = columnsWidth;

private:
    std::vector<ListedRecord> records_;
    int highlight_ = 0;
    int top_ = 0;
};

}  // namespace vorla
