#!/usr/bin/env python3
"""Fails when a screenshot is missing, unreadable, blank or all one colour.

Reads 8-bit RGB/RGBA PNGs with the standard library only (zlib), samples the picture and
demands some spread of colours: a picture the renderer never drew is a single clear colour.

    check-png.py FILE...
    check-png.py --differs REFERENCE FILE [--region X0,Y0,X1,Y1]

The second form fails unless FILE shows something else than REFERENCE inside the region
(fractions of the picture; the centre two thirds by default): a screen that should cover
another, as an ad covers the shop it was opened from, must not leave it showing.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, width, height, colour, idat = 8, 0, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("only 8-bit RGB or RGBA is read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def differs(reference, shot, region):
    """Fraction of samples inside the region whose colour moved by more than a little."""
    (w0, h0, b0, r0), (w1, h1, b1, r1) = read_png(reference), read_png(shot)
    if (w0, h0) != (w1, h1):
        return 1.0
    x0, y0, x1, y1 = region
    changed = total = 0
    for y in range(int(y0 * h0), int(y1 * h0), max(1, h0 // 64)):
        for x in range(int(x0 * w0), int(x1 * w0), max(1, w0 // 64)):
            a = r0[y][x * b0:x * b0 + 3]
            b = r1[y][x * b1:x * b1 + 3]
            total += 1
            changed += sum(abs(p - q) for p, q in zip(a, b)) > 60
    return changed / total if total else 0.0


def main_differs(args):
    region = (1 / 6, 1 / 6, 5 / 6, 5 / 6)
    if "--region" in args:
        i = args.index("--region")
        region = tuple(float(v) for v in args[i + 1].split(","))
        del args[i:i + 2]
    if len(args) != 2:
        print("usage: check-png.py --differs REFERENCE FILE [--region X0,Y0,X1,Y1]",
              file=sys.stderr)
        return 2
    try:
        fraction = differs(args[0], args[1], region)
    except (OSError, ValueError, zlib.error) as error:
        print(f"{args[1]}: unreadable ({error})")
        return 1
    ok = fraction >= 0.5
    print(f"{args[1]}: {fraction:.0%} of the region differs from {args[0]}: "
          f"{'ok' if ok else 'SAME SCREEN'}")
    return 0 if ok else 1


def main():
    if len(sys.argv) < 2:
        print("usage: check-png.py FILE...", file=sys.stderr)
        return 2
    if sys.argv[1] == "--differs":
        return main_differs(sys.argv[2:])
    failed = False
    for path in sys.argv[1:]:
        try:
            width, height, bpp, rows = read_png(path)
        except (OSError, ValueError, zlib.error) as error:
            print(f"{path}: unreadable ({error})")
            failed = True
            continue
        colours = set()
        lum = []
        for y in range(0, height, max(1, height // 48)):
            row = rows[y]
            for x in range(0, width, max(1, width // 64)):
                r, g, b = row[x * bpp], row[x * bpp + 1], row[x * bpp + 2]
                colours.add((r >> 3, g >> 3, b >> 3))
                lum.append(0.299 * r + 0.587 * g + 0.114 * b)
        mean = sum(lum) / len(lum)
        spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
        ok = len(colours) >= 24 and spread >= 6.0 and 4.0 <= mean <= 252.0
        print(f"{path}: {width}x{height}, {len(colours)} colours sampled, "
              f"brightness {mean:.0f} +/- {spread:.0f}: {'ok' if ok else 'BLANK OR UNIFORM'}")
        failed = failed or not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
