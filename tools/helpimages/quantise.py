"""Reduces a picture to an exact number of colours.

Median cut gives at most the wanted number; where it gives fewer (boxes that meet, or
boxes whose averages coincide) the most common source colours that lost their own shade
get it back, one colour at a time, until the count is reached.
"""
from collections import Counter

from PIL import Image


def _source_to_palette(picture, quantised):
    palette = quantised.getpalette()
    mapping = {}
    for source, index in zip(picture.getdata(), quantised.getdata()):
        mapping[source] = tuple(palette[3 * index:3 * index + 3])
    return mapping


def _restore_shades(mapping, counts, wanted):
    used = set(mapping.values())
    members = Counter(mapping.values())
    # Most frequent first; ties broken by the colour itself so that the result is stable.
    for source in sorted(counts, key=lambda c: (-counts[c], c)):
        if len(used) == wanted:
            break
        shade = mapping[source]
        if source in used or members[shade] < 2:
            continue
        members[shade] -= 1
        mapping[source] = source
        members[source] += 1
        used.add(source)
    if len(used) != wanted:
        raise ValueError(f"cannot reach {wanted} colours, got {len(used)}")


def quantise_exact(picture, wanted):
    """An RGB copy of `picture` that uses exactly `wanted` colours."""
    picture = picture.convert("RGB")
    counts = Counter(picture.getdata())
    if len(counts) < wanted:
        raise ValueError(f"the picture has only {len(counts)} colours, {wanted} wanted")
    if len(counts) == wanted:
        return picture
    quantised = picture.quantize(colors=wanted, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    mapping = _source_to_palette(picture, quantised)
    _restore_shades(mapping, counts, wanted)
    result = Image.new("RGB", picture.size)
    result.putdata([mapping[c] for c in picture.getdata()])
    return result
