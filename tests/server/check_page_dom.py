"""Checks the leaderboard DOM that headless Chromium dumped (test_page_chromium.sh)."""
import sys
from html.parser import HTMLParser


class Rows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cells, self.scripts = [], None, 0
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.scripts += 1
        if tag == "tr" and dict(attrs).get("data-score") is not None:
            self.cells = []
            self.rows.append((dict(attrs), self.cells))
        if tag == "td" and self.cells is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.cells.append(self.cell.strip())
            self.cell = None
        if tag == "tr":
            self.cells = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


dom = open(sys.argv[1], encoding="utf-8").read()
page = Rows()
page.feed(dom)
if page.scripts:
    fail("the page holds a <script> element: a name was not escaped")
names = [cells[1] for _, cells in page.rows]
scores = [int(attrs["data-score"]) for attrs, _ in page.rows]
marks = [attrs["data-verified"] for attrs, _ in page.rows]
print("rows:", list(zip(names, scores, marks)))
if scores != sorted(scores, reverse=True) or len(scores) != 4:
    fail("scores not best first: %s" % scores)
if names != ["Pelora fan", "小明", "<script>alert(1)</script>", "slow & steady"]:
    fail("names not shown as sent: %s" % names)
if marks != ["1", "0", "0", "0"] or "✓" not in page.rows[0][1][-1] or page.rows[1][1][-1]:
    fail("verified marks wrong: %s" % [cells[-1] for _, cells in page.rows])
print("page DOM ok")
