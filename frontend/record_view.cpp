#include "frontend/record_view.h"
#include "frontend/language.h"

#include <algorithm>

#include "records/ledger.h"
#include "records/record_columns.h"

namespace vorla {

namespace {
// After the difficulty's padding, so the columns stay where they are.
const char kMarker[] = "←";
}  // namespace

void RecordView::load(std::vector<ListedRecord> records) {
    records_ = std::move(records);
    // Laid out under the headings once, here, rather than on every move of
    // the highlight; the marker is added after the layout, so it never counts
    // as part of the difficulty.
    for (ListedRecord& r : records_) r.shown = alignRecordRow(r.shown, textWidth);
    // The list keeps the ledger's order, oldest first, but a player arriving
    // from a game over looks for the game just played: start on the newest.
    highlight_ = std::max(0, size() - 1);
    top_ = std::max(0, size() - kRows);
}

void RecordView::select(int index) { move(index - highlight_); }

void RecordView::move(int delta) {
    if (records_.empty()) return;
    highlight_ = std::clamp(highlight_ + delta, 0, int(records_.size()) - 1);
    if (highlight_ < top_) top_ = highlight_;
    if (highlight_ >= top_ + kRows) top_ = highlight_ - kRows + 1;
}

std::string RecordView::caption() const {
    std::string text = tr(kRecordHeader);
    const int end = std::min(int(records_.size()), top_ + kRows);
    for (int i = top_; i < end; ++i) {
        text += "\r\n" + records_[size_t(i)].shown;
        if (i == highlight_) text += kMarker;
    }
    return text;
}

const ListedRecord* RecordView::highlighted() const {
    return records_.empty() ? nullptr : &records_[size_t(highlight_)];
}

}  // namespace vorla
