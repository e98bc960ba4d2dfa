#!/usr/bin/env python3
"""Draws the password dialog's icon (a padlock, 32x32, 32-bit) as an .ico file."""
import struct
import sys

W = H = 32


def pixel(x, y):
    # Shackle: a ring of radius 7..10 above the body.
    cx, cy = 15.5, 12.0
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if y <= 14 and 6.5 <= d <= 9.5:
        return (150, 150, 160, 255)
    # Body.
    if 6 <= x <= 25 and 14 <= y <= 28:
        if (x - 15.5) ** 2 + (y - 19.5) ** 2 <= 5 or (15 <= x <= 16 and 19 <= y <= 24):
            return (40, 30, 0, 255)  # key hole
        edge = x in (6, 25) or y in (14, 28)
        return (150, 110, 0, 255) if edge else (230, 180, 30, 255)
    return (0, 0, 0, 0)


def main(path):
    rows = []
    mask_rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        row = b""
        bits = 0
        mask = b""
        for x in range(W):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
            bits = (bits << 1) | (0 if a else 1)
            if x % 8 == 7:
                mask += bytes((bits,))
                bits = 0
        rows.append(row)
        mask_rows.append(mask)  # 4 bytes a row: already 32-bit aligned
    header = struct.pack("<IiiHHIIiiII", 40, W, 2 * H, 1, 32, 0, 0, 0, 0, 0, 0)
    image = header + b"".join(rows) + b"".join(mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", W, H, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "db_password.ico")
