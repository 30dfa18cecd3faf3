#!/usr/bin/env python3
"""Writes the uikit fixture's bitmap font page (resources/UIKit/GlyphTexture.json)
and prints the glyph records the scene's UIFont holds (scenes/main.json).

usage: make_glyph_page.py FIXTURE   (Tests/Fixtures/Content/uikit)
"""
import json
import os
import sys
G = {
 'A': ".###. #...# #...# ##### #...# #...# #...#",
 'B': "####. #...# #...# ####. #...# #...# ####.",
 'E': "##### #.... #.... ####. #.... #.... #####",
 'I': "##### ..#.. ..#.. ..#.. ..#.. ..#.. #####",
 'L': "#.... #.... #.... #.... #.... #.... #####",
 'M': "#...# ##.## #.#.# #.#.# #...# #...# #...#",
 'N': "#...# ##..# #.#.# #..## #...# #...# #...#",
 'O': ".###. #...# #...# #...# #...# #...# .###.",
 'P': "####. #...# #...# ####. #.... #.... #....",
 'T': "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
 'U': "#...# #...# #...# #...# #...# #...# .###.",
}
W, H, SLOT = 256, 16, 12
img = [[0] * W for _ in range(H)]  # rows from the top
glyphs = []
for i, (ch, rows) in enumerate(G.items()):
    x0 = i * SLOT + 1
    for r, row in enumerate(rows.split()):
        for c, v in enumerate(row):
            if v == '#':
                for dy in range(2):
                    for dx in range(2):
                        img[1 + 2 * r + dy][x0 + 2 * c + dx] = 255
    glyphs.append({"index": ord(ch), "x": x0, "y": 1, "width": 10, "height": 14, "offsetX": 0, "offsetY": 1,
                   "advance": 12})
glyphs.append({"index": 32, "x": 0, "y": 0, "width": 0, "height": 0, "offsetX": 0, "offsetY": 0, "advance": 8})
data = []
for row in reversed(img):  # the texture's first row is its bottom one
    for v in row:
        data += [255, 255, 255, v]
tex = {"class": "Texture2D", "m_Name": "KitGlyphs", "m_Width": W, "m_Height": H, "m_CompleteImageSize": W * H * 4,
       "m_TextureFormat": 4, "m_MipCount": 1, "m_ImageCount": 1, "m_TextureDimension": 2, "image data": data}
with open(os.path.join(sys.argv[1], "resources", "UIKit", "GlyphTexture.json"), "w") as f:
    f.write("// The bitmap font's page: eleven capitals (A B E I L M N O P T U) of 5 x 7\n"
            "// dots at two pixels a dot, white with the dots in alpha, 12-pixel slots\n"
            "// (written by Tests/Golden/Game/UIKit/make_glyph_page.py).\n")
    f.write("{\n")
    for k in list(tex)[:-1]:
        f.write(f'  "{k}": {json.dumps(tex[k])},\n')
    f.write('  "image data": [\n')
    for r in range(H):
        f.write("    " + ", ".join(map(str, data[r * W * 4:(r + 1) * W * 4])) + (",\n" if r < H - 1 else "\n"))
    f.write("  ]\n}\n")
print(json.dumps(glyphs))
