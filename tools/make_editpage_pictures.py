#!/usr/bin/env python3
"""Draws the small pictures of the edit pages (arrows up and down, the colour symbol) as SVG
files into resources/graphics/system. Run from the repository's top folder."""

import os

OUT = os.path.join("resources", "graphics", "system")

ARROW = """<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="#eef2f7" stroke="#7a8ba3"/>
<path d="{path}" fill="#2f5d9a"/>
</svg>
"""

COLOUR = """<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="#ffffff" stroke="#7a8ba3"/>
<rect x="3" y="3" width="5" height="5" fill="#d9342b"/>
<rect x="8" y="3" width="5" height="5" fill="#f2b705"/>
<rect x="3" y="8" width="5" height="5" fill="#2b8a3e"/>
<rect x="8" y="8" width="5" height="5" fill="#1f5fbf"/>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "up.svg": ARROW.format(path="M8 4 L13 11 L3 11 Z"),
        "down.svg": ARROW.format(path="M8 12 L13 5 L3 5 Z"),
        "changecolor.svg": COLOUR,
    }
    for name, text in pictures.items():
        with open(os.path.join(OUT, name), "w", encoding="ascii") as out:
            out.write(text)


if __name__ == "__main__":
    main()
