"""Controls drawn the same way in every theme, with the theme supplying borders and buttons."""
from .paint import inset

ROW_HEIGHT = 16
WHITE = (255, 255, 255)


def adapter_glyph(canvas, x, y):
    """A 16 by 16 network card: green board, dark chip, gold contacts, metal bracket."""
    canvas.fill((x, y + 3, 12, 9), (47, 139, 63))
    canvas.gradient((x + 1, y + 4, 10, 7), [(0, (95, 200, 106)), (1, (23, 108, 41))])
    canvas.fill((x + 3, y + 5, 5, 4), (37, 37, 43))
    for cx in range(x + 1, x + 11, 2):
        canvas.fill((cx, y + 12, 1, 2), (232, 200, 93))
    canvas.fill((x + 12, y + 2, 2, 12), (178, 178, 186))
    canvas.vline(x + 13, y + 2, 12, (96, 96, 104))


def listbox(canvas, theme, rect, items, selected, first=0):
    """A list with a vertical scroll bar when its items do not fit."""
    inner = theme.field(canvas, rect)
    x, y, w, h = inner
    visible = h // ROW_HEIGHT
    if len(items) > visible:
        bar_width = theme.scrollbar_width
        track = h - 2 * bar_width
        thumb = max(12, track * visible // len(items))
        top = (track - thumb) * first // (len(items) - visible)
        theme.scrollbar(canvas, (x + w - bar_width, y, bar_width, h), top, thumb)
        w -= bar_width
    for row, item in enumerate(items[first:first + visible]):
        line = (x, y + row * ROW_HEIGHT, w, ROW_HEIGHT)
        if first + row == selected:
            canvas.fill(line, theme.selection)
            canvas.dotted_frame(line, (255, 235, 140))
            canvas.text_in(line, item, theme.selection_text)
        else:
            canvas.text_in(line, item, theme.text)


def combobox(canvas, theme, rect, text):
    inner = theme.field(canvas, rect)
    x, y, w, h = inner
    button = h
    theme.drop_button(canvas, (x + w - button, y, button, h))
    canvas.text_in((x, y, w - button, h), text, theme.text)


def dropdown(canvas, theme, rect, items, selected):
    """The open list of a combobox, hanging below it."""
    canvas.fill(rect, WHITE)
    canvas.frame(rect, (0, 0, 0))
    x, y, w, _ = inset(rect, 1)
    for row, item in enumerate(items):
        line = (x, y + row * ROW_HEIGHT, w, ROW_HEIGHT)
        if row == selected:
            canvas.fill(line, theme.selection)
        canvas.text_in(line, item, theme.selection_text if row == selected else theme.text)


def spin_edit(canvas, theme, rect, text):
    inner = theme.field(canvas, rect)
    x, y, w, h = inner
    theme.spin_buttons(canvas, (x + w - 15, y, 15, h))
    canvas.text_in((x, y, w - 15, h), text, theme.text)
