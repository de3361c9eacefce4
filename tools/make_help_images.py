#!/usr/bin/python3
"""Draws the program's emblem and the five hint screenshots and writes them into resources/:

    resources/icons/kestrine-{256,48,32,16}.png   emblem for the desktop entry
    resources/kestrine.ico                          icon group for the Windows shell
    resources/icons/kestrine-32.xpm                 emblem compiled into the program
    resources/hints/*.xpm                           hint screenshots compiled into the program

Needs the Debian packages python3-pil and fonts-dejavu-core. Run from anywhere:
    /usr/bin/python3 tools/make_help_images.py
The output depends only on this code, the fonts and the imaging library, so a rerun
reproduces the committed files.
"""
import pathlib
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from helpimages.emblem import draw_emblem  # noqa: E402
from helpimages.icofile import ico_bytes  # noqa: E402
from helpimages.quantise import quantise_exact  # noqa: E402
from helpimages import screens  # noqa: E402
from helpimages.xpmfile import xpm_text  # noqa: E402

GENERATOR = "tools/make_help_images.py"
RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"
DESKTOP_SIZES = (256, 48, 32, 16)
ICON_COLOURS = 87  # plus the unused transparent entry

# File, array name, drawing and colour count (without the transparent entry) of each hint
# page's screenshot, in page order.
HINTS = [
    ("interrupt_moderation", "kHintInterruptModerationXpm", screens.interrupt_moderation, 960),
    ("jumbo_packet", "kHintJumboPacketXpm", screens.jumbo_packet, 1136),
    ("performance_options", "kHintPerformanceOptionsXpm", screens.performance_options, 820),
    ("performance_buffers", "kHintPerformanceBuffersXpm", screens.performance_buffers, 694),
    ("rss_queues", "kHintRssQueuesXpm", screens.rss_queues, 263),
]


def write_xpm(path, name, picture, colours, chars_per_pixel):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(xpm_text(name, quantise_exact(picture, colours), chars_per_pixel, GENERATOR))


def write_emblem():
    icons = RESOURCES / "icons"
    icons.mkdir(parents=True, exist_ok=True)
    pictures = [draw_emblem(size) for size in DESKTOP_SIZES]
    for size, picture in zip(DESKTOP_SIZES, pictures):
        picture.save(icons / f"kestrine-{size}.png", optimize=True)
    (RESOURCES / "kestrine.ico").write_bytes(ico_bytes(pictures))
    write_xpm(icons / "kestrine-32.xpm", "kKestrineIconXpm", draw_emblem(32, rounded=False), ICON_COLOURS, 1)


def write_hints():
    for file, name, draw, colours in HINTS:
        write_xpm(RESOURCES / "hints" / f"{file}.xpm", name, draw(), colours, 2)


def main():
    write_emblem()
    write_hints()


if __name__ == "__main__":
    main()
