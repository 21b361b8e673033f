#!/usr/bin/env python3
"""Checks a ZIP archive with Python's own reader: prints one line per entry (name, size, CRC, method, UTF-8 flag)
after testzip() has read every entry. Exit 1 when the reader finds a bad entry or cannot open the archive."""
import sys
import zipfile

try:
    with zipfile.ZipFile(sys.argv[1]) as z:
        bad = z.testzip()
        if bad is not None:
            print("BAD " + bad)
            sys.exit(1)
        for i in z.infolist():
            print(f"{i.filename}\t{i.file_size}\t{i.CRC:08x}\t{i.compress_type}\t{(i.flag_bits >> 11) & 1}")
except Exception as e:  # noqa: BLE001 - any failure to read is the answer
    print(f"ERROR {e}")
    sys.exit(1)
