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
LEFT_WING = [(0.47, 0.39), (0.38, 0.33), (0.27, 0.29), (0.16, 0.27), (0.06, 0.29),
             (0.11, 0.32), (0.09, 0.34), (0.15, 0.37), (0.13, 0.39), (0.20, 0.42),
             (0.19, 0.44), (0.28, 0.48), (0.37, 0.52), (0.47, 0.55)]
WING_TIP = [(0.06, 0.29), (0.11, 0.32), (0.09, 0.34), (0.15, 0.37), (0.13, 0.39),
            (0.20, 0.42), (0.22, 0.33), (0.16, 0.27)]
TAIL = [(0.465, 0.56), (0.43, 0.80), (0.50, 0.82), (0.57, 0.80), (0.535, 0.56)]
TAIL_BAND = [(0.437, 0.75), (0.43, 0.80), (0.50, 0.82), (0.57, 0.80), (0.563, 0.75)]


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
    draw.polygon(_scaled(TAIL_BAND, size), fill=BIRD_SHADE)
    draw.ellipse(_scaled([(0.44, 0.34), (0.56, 0.62)], size), fill=BIRD)
    draw.ellipse(_scaled([(0.455, 0.27), (0.545, 0.37)], size), fill=BIRD)
    draw.polygon(_scaled([(0.485, 0.355), (0.50, 0.385), (0.515, 0.355)], size), fill=BIRD_SHADE)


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
