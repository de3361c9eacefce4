"""The program's emblem: a hovering kestrel in front of an amber lens ring on a deep blue tile.

Everything is drawn at a large scale on a unit square and scaled down, which gives smooth
edges at every size.
"""
from PIL import Image, ImageDraw

WORK_SIZE = 1024
TOP = (0x1B, 0x4F, 0x86)
BOTTOM = (0x0A, 0x1C, 0x38)
RING = (0xF2, 0xA3, 0x3A)
RING_SHADE = (0xC4, 0x6A, 0x1E)
BIRD = (0xFB, 0xF2, 0xE0)
BIRD_SHADE = (0xD8, 0x8A, 0x4A)

# Left half of the bird, in unit coordinates; the right half is its mirror image.
LEFT_WING = [(0.47, 0.40), (0.36, 0.33), (0.22, 0.24), (0.08, 0.17), (0.13, 0.26),
             (0.21, 0.35), (0.31, 0.45), (0.46, 0.53)]
WING_TIP = [(0.08, 0.17), (0.13, 0.26), (0.19, 0.32), (0.20, 0.24)]
TAIL = [(0.46, 0.58), (0.41, 0.83), (0.50, 0.86), (0.59, 0.83), (0.54, 0.58)]


def _mirror(points):
    return [(1.0 - x, y) for x, y in points]


def _scaled(points, size):
    return [(x * size, y * size) for x, y in points]


def _gradient_tile(size):
    tile = Image.new("RGB", (size, size))
    draw = ImageDraw.Draw(tile)
    for y in range(size):
        t = y / (size - 1)
        draw.line([(0, y), (size, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)))
    return tile


def _draw_ring(draw, size):
    outer, inner = 0.40 * size, 0.32 * size
    centre = 0.5 * size
    draw.ellipse([centre - outer, centre - outer, centre + outer, centre + outer], fill=RING_SHADE)
    shift = 0.015 * size
    draw.ellipse([centre - outer + shift, centre - outer, centre + outer, centre + outer - shift], fill=RING)
    draw.ellipse([centre - inner, centre - inner, centre + inner, centre + inner], fill=(0, 0, 0, 0))


def _draw_bird(draw, size):
    for half in (lambda p: p, _mirror):
        draw.polygon(_scaled(half(LEFT_WING), size), fill=BIRD)
        draw.polygon(_scaled(half(WING_TIP), size), fill=BIRD_SHADE)
    draw.polygon(_scaled(TAIL, size), fill=BIRD)
    draw.polygon(_scaled([(0.46, 0.78), (0.41, 0.83), (0.50, 0.86), (0.59, 0.83), (0.54, 0.78)], size),
                 fill=BIRD_SHADE)
    draw.ellipse(_scaled([(0.43, 0.36), (0.57, 0.64)], size), fill=BIRD)
    draw.ellipse(_scaled([(0.445, 0.26), (0.555, 0.37)], size), fill=BIRD)
    draw.polygon(_scaled([(0.48, 0.35), (0.50, 0.39), (0.52, 0.35)], size), fill=BIRD_SHADE)


def _tile_mask(size, rounded):
    mask = Image.new("L", (size, size), 0)
    radius = size * 0.18 if rounded else 0
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=radius, fill=255)
    return mask


def draw_emblem(size, rounded=True):
    """The emblem as an RGBA picture of size x size pixels. Without rounding, the tile
    fills the whole square and the picture is opaque."""
    tile = _gradient_tile(WORK_SIZE)
    overlay = Image.new("RGBA", (WORK_SIZE, WORK_SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(overlay)
    _draw_ring(draw, WORK_SIZE)
    _draw_bird(draw, WORK_SIZE)
    picture = tile.convert("RGBA")
    picture.alpha_composite(overlay)
    picture.putalpha(_tile_mask(WORK_SIZE, rounded))
    return picture.resize((size, size), Image.Resampling.LANCZOS)
