"""Writing 32-bit .ico files (one 32x32 image with its alpha and AND mask)
for the icons our scripts draw at build time."""
import struct


def write_ico32(path, pixel, width=32, height=32):
    """The icon of pixel(x, y) -> (r, g, b, a), rows top-down, written to path."""
    rows = []
    mask_rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = b""
        bits = 0
        mask = b""
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
            bits = (bits << 1) | (0 if a else 1)
            if x % 8 == 7:
                mask += bytes((bits,))
                bits = 0
        rows.append(row)
        mask_rows.append(mask)  # 4 bytes a row for 32 pixels: already 32-bit aligned
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    image = header + b"".join(rows) + b"".join(mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)
