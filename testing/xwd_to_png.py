#!/usr/bin/env python3
"""Turns a screenshot of `xwd -root` (24 or 32 bits per pixel, TrueColor) into a PNG file, and
prints the colours of the pixels asked for as "X,Y R G B" lines. With "-" for the PNG file only
the pixels are read, quickly enough to look at the screen again and again.

Usage: xwd_to_png.py SHOT.xwd SHOT.png|- [X,Y ...]"""
import struct
import sys
import zlib


def convert(source, target, points):
    data = open(source, "rb").read()
    if len(data) < 100:
        raise SystemExit("not a whole screenshot: %d bytes" % len(data))
    header = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask, ncolors = header[14], header[15], header[16], header[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit("unsupported screenshot: format %d, %d bits" % (pixmap_format, bits_per_pixel))
    offset = header_size + ncolors * 12
    if len(data) < offset + height * bytes_per_line:
        raise SystemExit("not a whole screenshot: %d bytes" % len(data))
    fmt = "<I" if byte_order == 0 else ">I"
    step = bits_per_pixel // 8

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)

    def rgb(raw):
        raw = raw + b"\0" * (4 - step) if byte_order == 0 else b"\0" * (4 - step) + raw
        (p,) = struct.unpack(fmt, raw)
        return ((p & red_mask) >> rs, (p & green_mask) >> gs, (p & blue_mask) >> bs)

    for point in points:
        x, y = (int(v) for v in point.split(","))
        if not (0 <= x < width and 0 <= y < height):
            raise SystemExit("%d,%d lies outside the %dx%d screen" % (x, y, width, height))
        at = offset + y * bytes_per_line + x * step
        print("%d,%d %d %d %d" % ((x, y) + rgb(data[at:at + step])))
    if target == "-":
        return

    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        for x in range(0, len(line), step):
            rows += bytes(rgb(line[x:x + step]))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    open(target, "wb").write(png)


if __name__ == "__main__":
    convert(sys.argv[1], sys.argv[2], sys.argv[3:])
