"""A small painter over a picture, with the primitives the mock dialogs are made of.
Rectangles are (x, y, width, height) throughout."""
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_SIZE = 11


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def inset(rect, dx, dy=None):
    dy = dx if dy is None else dy
    x, y, w, h = rect
    return (x + dx, y + dy, w - 2 * dx, h - 2 * dy)


class Canvas:
    def __init__(self, width, height, background):
        self.image = Image.new("RGB", (width, height), background)
        self.draw = ImageDraw.Draw(self.image)
        self.fonts = {False: ImageFont.truetype(f"{FONT_DIR}/DejaVuSans.ttf", FONT_SIZE),
                      True: ImageFont.truetype(f"{FONT_DIR}/DejaVuSans-Bold.ttf", FONT_SIZE)}

    def fill(self, rect, colour):
        x, y, w, h = rect
        if w > 0 and h > 0:
            self.draw.rectangle([x, y, x + w - 1, y + h - 1], fill=colour)

    def frame(self, rect, colour):
        x, y, w, h = rect
        self.draw.rectangle([x, y, x + w - 1, y + h - 1], outline=colour)

    def hline(self, x, y, w, colour):
        self.draw.line([(x, y), (x + w - 1, y)], fill=colour)

    def vline(self, x, y, h, colour):
        self.draw.line([(x, y), (x, y + h - 1)], fill=colour)

    def gradient(self, rect, stops, vertical=True):
        """Fills with a gradient through `stops`, a list of (position 0..1, colour)."""
        x, y, w, h = rect
        steps = h if vertical else w
        for i in range(steps):
            colour = _at(stops, i / max(1, steps - 1))
            if vertical:
                self.hline(x, y + i, w, colour)
            else:
                self.vline(x + i, y, h, colour)

    def bevel(self, rect, light, dark):
        """A one-pixel edge, light at the top and left, dark at the bottom and right."""
        x, y, w, h = rect
        self.hline(x, y, w, light)
        self.vline(x, y, h, light)
        self.hline(x, y + h - 1, w, dark)
        self.vline(x + w - 1, y, h, dark)

    def rounded(self, rect, radius, fill=None, outline=None):
        x, y, w, h = rect
        self.draw.rounded_rectangle([x, y, x + w - 1, y + h - 1], radius=radius, fill=fill, outline=outline)

    def dotted_frame(self, rect, colour):
        x, y, w, h = rect
        for i in range(0, w, 2):
            self.draw.point([(x + i, y), (x + i, y + h - 1)], fill=colour)
        for i in range(0, h, 2):
            self.draw.point([(x, y + i), (x + w - 1, y + i)], fill=colour)

    def polygon(self, points, colour):
        self.draw.polygon(points, fill=colour)

    def text_width(self, text, bold=False):
        return round(self.draw.textlength(text, font=self.fonts[bold]))

    def text(self, x, y, text, colour, bold=False):
        """Text whose line box of 13 pixels starts at y."""
        self.draw.text((x, y + 6), text, fill=colour, font=self.fonts[bold], anchor="lm")

    def text_in(self, rect, text, colour, bold=False, centred=False, margin=3):
        x, y, w, h = rect
        left = x + (w - self.text_width(text, bold)) // 2 if centred else x + margin
        self.text(left, y + (h - 13) // 2, text, colour, bold)

    def paragraph(self, x, y, width, text, colour, line_height=14):
        """Word-wrapped text; returns the y below its last line."""
        line = ""
        for word in text.split():
            candidate = f"{line} {word}".strip()
            if line and self.text_width(candidate) > width:
                self.text(x, y, line, colour)
                y += line_height
                candidate = word
            line = candidate
        if line:
            self.text(x, y, line, colour)
            y += line_height
        return y

    def down_arrow(self, cx, cy, colour, size=3):
        self.polygon([(cx - size, cy - 1), (cx + size, cy - 1), (cx, cy + size - 1)], colour)

    def up_arrow(self, cx, cy, colour, size=3):
        self.polygon([(cx - size, cy + 1), (cx + size, cy + 1), (cx, cy - size + 1)], colour)


def _at(stops, t):
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, 0 if p1 == p0 else (t - p0) / (p1 - p0))
    return stops[-1][1]
