"""Writes an icon group file for the Windows shell: one 8-bit palette picture per size,
each stored as a device-independent bitmap with its 1-bit transparency mask."""
import struct

from PIL import Image

MASK_THRESHOLD = 128


def _row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def _palette_bitmap(picture):
    """Colour table and bottom-up 8-bit pixel rows of an RGBA picture."""
    opaque = Image.new("RGB", picture.size, (0, 0, 0))
    opaque.paste(picture, mask=picture.getchannel("A"))
    indexed = opaque.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    rgb = indexed.getpalette()[:768]
    rgb += [0] * (768 - len(rgb))
    table = b"".join(bytes((rgb[i + 2], rgb[i + 1], rgb[i], 0)) for i in range(0, 768, 3))
    size = picture.width
    stride = _row_bytes(8 * size)
    rows = indexed.tobytes()
    pixels = b"".join(rows[y * size:(y + 1) * size].ljust(stride, b"\0") for y in reversed(range(size)))
    return table, pixels


def _mask_rows(picture):
    size = picture.width
    alpha = picture.getchannel("A").tobytes()
    stride = _row_bytes(size)
    rows = []
    for y in reversed(range(size)):
        bits = bytearray(stride)
        for x in range(size):
            if alpha[y * size + x] < MASK_THRESHOLD:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    return b"".join(rows)


def _entry_image(picture):
    size = picture.width
    table, pixels = _palette_bitmap(picture)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0, len(pixels), 0, 0, 256, 0)
    return header + table + pixels + _mask_rows(picture)


def ico_bytes(pictures):
    """The icon group of square RGBA pictures, largest first."""
    images = [_entry_image(p) for p in pictures]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for picture, image in zip(pictures, images):
        side = picture.width % 256  # 256 is written as 0
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 8, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)
