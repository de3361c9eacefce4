"""Reduces a picture to an exact number of colours.

A variance-driven median cut over the picture's distinct colours: the box of colours with
the largest squared error is split at the weighted median of its widest channel until
there are as many boxes as colours wanted, and each box becomes its pixels' mean colour.
Should two boxes share a mean, the most common colours that lost their own shade get it
back, one at a time, until the count is reached.
"""
import heapq
from collections import Counter

from PIL import Image


class _Box:
    def __init__(self, colours, counts):
        self.colours = colours
        total = sum(counts[c] for c in colours)
        self.mean = tuple(round(sum(c[i] * counts[c] for c in colours) / total) for i in range(3))
        spread = [sum(counts[c] * (c[i] - self.mean[i]) ** 2 for c in colours) for i in range(3)]
        self.error = sum(spread)
        self.axis = spread.index(max(spread))

    def split(self, counts):
        ordered = sorted(self.colours, key=lambda c: (c[self.axis], c))
        half = sum(counts[c] for c in ordered) / 2
        running, cut = 0, 1
        for cut, colour in enumerate(ordered[:-1], start=1):
            running += counts[colour]
            if running >= half:
                break
        return _Box(ordered[:cut], counts), _Box(ordered[cut:], counts)


def _median_cut(counts, wanted):
    first = _Box(sorted(counts), counts)
    heap = [(-first.error, 0, first)]
    serial = 1
    while len(heap) < wanted:
        _, _, box = heapq.heappop(heap)
        for part in box.split(counts):
            heapq.heappush(heap, (-part.error, serial, part))
            serial += 1
    return {colour: box.mean for _, _, box in heap for colour in box.colours}


def _restore_shades(mapping, counts, wanted):
    used = set(mapping.values())
    members = Counter(mapping.values())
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
    pixels = list(picture.getdata())
    counts = Counter(pixels)
    if len(counts) < wanted:
        raise ValueError(f"the picture has only {len(counts)} colours, {wanted} wanted")
    mapping = _median_cut(counts, wanted)
    _restore_shades(mapping, counts, wanted)
    result = Image.new("RGB", picture.size)
    result.putdata([mapping[c] for c in pixels])
    return result
