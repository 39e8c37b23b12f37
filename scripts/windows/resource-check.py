"""Checks the resources of a Windows executable of the zip (scripts/windows/zip-check.sh):
    resource-check.py PROGRAM.exe VERSION
its manifest (per-monitor DPI awareness "PerMonitorV2", version 6 common controls, run
as the invoking user), its icon IDI_ICON1, and version information whose FileVersion
and ProductVersion are VERSION. Prints what is missing and exits 1; else exits 0."""
import sys


def string_value(data, key):
    """The value that follows `key` in the version information's UTF-16 string table."""
    marker = key.encode("utf-16-le") + b"\0\0"
    at = data.find(marker)
    if at < 0:
        return None
    start = at + len(marker)
    start += -start % 4  # values start on a 32-bit boundary
    end = start
    while end + 1 < len(data) and data[end:end + 2] != b"\0\0":
        end += 2
    return data[start:end].decode("utf-16-le")


def main():
    program, version = sys.argv[1], sys.argv[2]
    data = open(program, "rb").read()
    missing = []
    for text in (b'level="asInvoker"', b">PerMonitorV2<", b'name="Microsoft.Windows.Common-Controls"',
                 b'version="6.0.0.0"'):
        if text not in data:
            missing.append("manifest " + text.decode())
    if "IDI_ICON1".encode("utf-16-le") not in data:
        missing.append("icon IDI_ICON1")
    for key in ("FileVersion", "ProductVersion"):
        if string_value(data, key) != version:
            missing.append(f"{key} {version}")
    if string_value(data, "ProductName") != "Kabuledger":
        missing.append("ProductName Kabuledger")
    for what in missing:
        print(f"{program}: no {what}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
