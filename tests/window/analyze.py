#!/usr/bin/env python3
"""Reads what a window-test screenshot shows (600 x 492 pixels of the window).

    analyze.py hero PNG      centre "x y" of Tavi's red dress, or "none"
    analyze.py shots PNG     how many of her straight shots (solid red 8 x 10) fly
    analyze.py bullets PNG   how many blue, green, yellow or orange bullets show
    analyze.py count PNG R G B X Y W H   pixels of exactly that colour in the box
"""
import subprocess
import sys

FIELD_WIDTH = 416  # the play field ends where the side panel starts (6240 twips)


def load(path):
    ppm = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:  # P6, width, height, maxval
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    width, height = int(fields[1]), int(fields[2])
    data = ppm[pos + 1:]
    return width, height, lambda x, y: tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])


def components(image, colours, x1, y1, x2, y2):
    """Bounding boxes (w, h, pixels) of 4-connected areas of the given colours."""
    width, height, px = image
    seen = set()
    boxes = []
    for y in range(y1, min(y2, height)):
        for x in range(x1, min(x2, width)):
            if (x, y) in seen or px(x, y) not in colours:
                continue
            colour = px(x, y)
            stack, pixels = [(x, y)], 0
            seen.add((x, y))
            lx, ly, hx, hy = x, y, x, y
            while stack:
                cx, cy = stack.pop()
                pixels += 1
                lx, ly, hx, hy = min(lx, cx), min(ly, cy), max(hx, cx), max(hy, cy)
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if x1 <= nx < x2 and y1 <= ny < y2 and nx < width and ny < height \
                            and (nx, ny) not in seen and px(nx, ny) == colour:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            boxes.append((hx - lx + 1, hy - ly + 1, pixels))
    return boxes


def main():
    what, path = sys.argv[1], sys.argv[2]
    image = load(path)
    width, height, px = image
    if what == "hero":
        points = [(x, y) for y in range(height) for x in range(FIELD_WIDTH) if px(x, y) == (232, 40, 58)]
        if len(points) < 50:
            print("none")
        else:
            print(sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points))
    elif what == "shots":
        boxes = components(image, {(255, 0, 0)}, 0, 0, FIELD_WIDTH, height)
        print(sum(1 for w, h, n in boxes if 7 <= w <= 9 and 9 <= h <= 12 and n >= w * h - 4))
    elif what == "bullets":
        fills = {(0, 0, 255), (0, 255, 0), (255, 255, 0), (255, 136, 0)}
        boxes = components(image, fills, 0, 0, FIELD_WIDTH, height)
        print(sum(1 for w, h, n in boxes if n >= 20))
    elif what == "count":
        r, g, b, x, y, w, h = map(int, sys.argv[3:10])
        print(sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if px(xx, yy) == (r, g, b)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
