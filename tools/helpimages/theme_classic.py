"""A plain theme: grey faces with raised and sunken bevels and a flat gradient title bar."""
from .paint import inset

WHITE = (255, 255, 255)
LIGHT = (241, 239, 226)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)


class ClassicTheme:
    face = (212, 208, 200)
    text = (0, 0, 0)
    grey_text = SHADOW
    selection = (10, 36, 106)
    selection_text = WHITE
    title_height = 22
    border = 4
    scrollbar_width = 16

    def raised(self, canvas, rect):
        canvas.bevel(rect, LIGHT, DARK)
        canvas.bevel(inset(rect, 1), WHITE, SHADOW)

    def sunken(self, canvas, rect):
        canvas.bevel(rect, SHADOW, WHITE)
        canvas.bevel(inset(rect, 1), DARK, LIGHT)

    def window(self, canvas, rect, title, glyph):
        x, y, w, h = rect
        canvas.fill(rect, self.face)
        self.raised(canvas, rect)
        bar = (x + 4, y + 4, w - 8, 18)
        canvas.gradient(bar, [(0, (10, 36, 106)), (1, (166, 202, 240))], vertical=False)
        glyph(canvas, x + 6, y + 5)
        canvas.text(x + 25, y + 6, title, WHITE, bold=True)
        right = x + w - 6
        self._caption_button(canvas, (right - 16, y + 6, 16, 14), "close")
        self._caption_button(canvas, (right - 34, y + 6, 16, 14), "help")
        return (x + self.border, y + self.title_height, w - 2 * self.border, h - self.title_height - self.border)

    def _caption_button(self, canvas, rect, kind):
        canvas.fill(rect, self.face)
        self.raised(canvas, rect)
        cx, cy = rect[0] + rect[2] // 2 - 1, rect[1] + rect[3] // 2 - 1
        if kind == "close":
            for d in (0, 1):
                canvas.draw.line([(cx - 3 + d, cy - 3), (cx + 3 + d, cy + 3)], fill=self.text)
                canvas.draw.line([(cx + 3 + d, cy - 3), (cx - 3 + d, cy + 3)], fill=self.text)
        else:
            canvas.text_in(rect, "?", self.text, bold=True, centred=True)

    def tabs(self, canvas, rect, labels, active):
        x, y, w, h = rect
        page = (x, y + 20, w, h - 20)
        self.raised(canvas, page)
        left = x + 2
        for index, label in enumerate(labels):
            width = canvas.text_width(label) + 12
            if index != active:
                self._tab(canvas, (left, y + 2, width, 18), label, False)
            else:
                selected = (left - 2, y, width + 4, 21)
            left += width
        self._tab(canvas, selected, labels[active], True)
        return inset(page, 2)

    def _tab(self, canvas, rect, label, active):
        x, y, w, h = rect
        canvas.fill(rect, self.face)
        canvas.hline(x + 2, y, w - 4, WHITE)
        canvas.vline(x, y + 2, h - 2, WHITE)
        canvas.draw.point((x + 1, y + 1), fill=WHITE)
        canvas.vline(x + w - 1, y + 2, h - 2, DARK)
        canvas.vline(x + w - 2, y + 1, h - 1, SHADOW)
        canvas.text_in((x, y + 1, w, h - 2), label, self.text, centred=True)
        if active:
            canvas.dotted_frame((x + 4, y + 3, w - 8, h - 6), self.text)

    def button(self, canvas, rect, label, default=False):
        canvas.fill(rect, self.face)
        if default:
            canvas.frame(rect, self.text)
            rect = inset(rect, 1)
        self.raised(canvas, rect)
        canvas.text_in(rect, label, self.text, centred=True)

    def field(self, canvas, rect):
        canvas.fill(rect, WHITE)
        self.sunken(canvas, rect)
        return inset(rect, 2)

    def drop_button(self, canvas, rect):
        canvas.fill(rect, self.face)
        self.raised(canvas, rect)
        canvas.down_arrow(rect[0] + rect[2] // 2, rect[1] + rect[3] // 2, self.text)

    def scrollbar(self, canvas, rect, thumb_top, thumb_height):
        x, y, w, h = rect
        for row in range(h):
            for col in range(w):
                canvas.draw.point((x + col, y + row), fill=WHITE if (row + col) % 2 else self.face)
        for part, arrow in (((x, y, w, w), "up"), ((x, y + h - w, w, w), "down")):
            canvas.fill(part, self.face)
            self.raised(canvas, part)
            (canvas.up_arrow if arrow == "up" else canvas.down_arrow)(x + w // 2, part[1] + w // 2, self.text)
        thumb = (x, y + w + thumb_top, w, thumb_height)
        canvas.fill(thumb, self.face)
        self.raised(canvas, thumb)
