"""A bright theme: blue title bar with rounded corners, soft gradients, rounded buttons."""
from .paint import inset, mix

WHITE = (255, 255, 255)
TITLE_STOPS = [(0.0, (92, 152, 238)), (0.12, (40, 104, 220)), (0.55, (18, 78, 200)),
               (0.85, (24, 88, 214)), (1.0, (12, 58, 168))]
FRAME = (22, 80, 204)
FRAME_DARK = (6, 40, 130)


class BlueTheme:
    face = (236, 233, 216)
    text = (0, 0, 0)
    grey_text = (161, 161, 146)
    field_border = (127, 157, 185)
    selection = (49, 106, 197)
    selection_text = WHITE
    title_height = 30
    border = 4
    scrollbar_width = 17

    def window(self, canvas, rect, title, glyph):
        """Draws the frame and title bar; returns the client rectangle."""
        x, y, w, h = rect
        canvas.fill(rect, FRAME)
        canvas.frame(rect, FRAME_DARK)
        client = (x + self.border, y + self.title_height, w - 2 * self.border, h - self.title_height - self.border)
        canvas.fill(client, self.face)
        canvas.gradient((x, y, w, self.title_height), TITLE_STOPS)
        self._round_top_corners(canvas, rect)
        glyph(canvas, x + 7, y + 7)
        canvas.text(x + 29, y + 8, title, (10, 24, 66), bold=True)
        canvas.text(x + 28, y + 7, title, WHITE, bold=True)
        right = x + w - 6
        self._caption_button(canvas, (right - 21, y + 5, 21, 21), "close")
        self._caption_button(canvas, (right - 45, y + 5, 21, 21), "help")
        return client

    def _round_top_corners(self, canvas, rect):
        x, y, w, _ = rect
        for dx, dy in ((0, 0), (1, 0), (2, 0), (3, 0), (4, 0), (0, 1), (1, 1), (2, 1), (0, 2), (0, 3), (1, 2), (0, 4)):
            for px in (x + dx, x + w - 1 - dx):
                canvas.draw.point((px, y + dy), fill=self.face)

    def _caption_button(self, canvas, rect, kind):
        top, bottom = ((232, 128, 96), (196, 60, 30)) if kind == "close" else ((120, 170, 250), (30, 90, 215))
        canvas.rounded(rect, 3, fill=bottom, outline=WHITE)
        canvas.gradient(inset(rect, 2), [(0, top), (1, bottom)])
        cx, cy = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
        if kind == "close":
            for d in (-1, 0, 1):
                canvas.draw.line([(cx - 5 + d, cy - 5), (cx + 5 + d, cy + 5)], fill=WHITE)
                canvas.draw.line([(cx + 5 + d, cy - 5), (cx - 5 + d, cy + 5)], fill=WHITE)
        else:
            canvas.text_in(rect, "?", WHITE, bold=True, centred=True)

    def tabs(self, canvas, rect, labels, active):
        """Draws a tab strip over a page; returns the page's inner rectangle."""
        x, y, w, h = rect
        page = (x, y + 21, w, h - 21)
        canvas.gradient(page, [(0, (252, 252, 254)), (1, (244, 243, 238))])
        canvas.frame(page, (145, 155, 156))
        left = x + 2
        for index, label in enumerate(labels):
            width = canvas.text_width(label) + 14
            if index != active:
                self._tab(canvas, (left, y + 3, width, 18), label, False)
            else:
                selected = (left - 2, y, width + 4, 22)
            left += width
        self._tab(canvas, selected, labels[active], True)
        return inset(page, 1)

    def _tab(self, canvas, rect, label, active):
        x, y, w, h = rect
        canvas.gradient(rect, [(0, WHITE), (1, (252, 252, 254) if active else (236, 235, 230))])
        canvas.vline(x, y + 1, h - 1, (145, 155, 156))
        canvas.vline(x + w - 1, y + 1, h - 1, (145, 155, 156))
        if active:
            canvas.hline(x + 1, y, w - 2, (230, 139, 44))
            canvas.hline(x, y + 1, w, (255, 200, 60))
            canvas.hline(x, y + 2, w, (255, 210, 80))
        else:
            canvas.hline(x + 1, y, w - 2, (145, 155, 156))
        canvas.text_in((x, y + 1, w, h), label, self.text, centred=True)

    def button(self, canvas, rect, label, default=False):
        canvas.rounded(rect, 3, fill=WHITE, outline=(0, 60, 116))
        canvas.gradient(inset(rect, 1, 2), [(0, WHITE), (0.8, (240, 240, 234)), (1, (214, 208, 197))])
        if default:
            canvas.frame(inset(rect, 1), (105, 130, 238))
            canvas.frame(inset(rect, 2), (188, 212, 246))
        canvas.text_in(rect, label, self.text, centred=True)

    def field(self, canvas, rect):
        canvas.fill(rect, WHITE)
        canvas.frame(rect, self.field_border)
        return inset(rect, 1)

    def drop_button(self, canvas, rect):
        canvas.rounded(rect, 2, fill=(193, 211, 251), outline=(187, 202, 244))
        canvas.gradient(inset(rect, 1), [(0, (225, 234, 254)), (1, (180, 200, 246))])
        canvas.down_arrow(rect[0] + rect[2] // 2, rect[1] + rect[3] // 2, (77, 97, 133))

    def scrollbar(self, canvas, rect, thumb_top, thumb_height):
        x, y, w, h = rect
        canvas.gradient(rect, [(0, (243, 241, 236)), (1, (254, 254, 251))], vertical=False)
        self._scroll_part(canvas, (x, y, w, w), "up")
        self._scroll_part(canvas, (x, y + h - w, w, w), "down")
        self._scroll_part(canvas, (x, y + w + thumb_top, w, thumb_height), None)

    def _scroll_part(self, canvas, rect, arrow):
        canvas.rounded(rect, 2, fill=(200, 215, 250), outline=(180, 200, 245))
        canvas.gradient(inset(rect, 1), [(0, (214, 226, 252)), (1, (188, 206, 248))], vertical=False)
        cx, cy = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
        if arrow == "up":
            canvas.up_arrow(cx, cy, (77, 97, 133))
        elif arrow == "down":
            canvas.down_arrow(cx, cy, (77, 97, 133))
        else:
            for i in (-2, 0, 2):
                canvas.hline(cx - 3, cy + i, 7, mix((238, 244, 254), (140, 176, 248), 0.5))

    def spin_buttons(self, canvas, rect):
        x, y, w, h = rect
        half = h // 2
        for part, arrow in (((x, y, w, half), "up"), ((x, y + half, w, h - half), "down")):
            self._scroll_part(canvas, part, arrow)
