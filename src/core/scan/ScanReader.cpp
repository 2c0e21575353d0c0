// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanReader.h"

bool readInfo(ScanReader& in, EntryInfo& info)
{
    info = EntryInfo{};
    const ScanReader::Place start = in.place();
    if (!in.expect('{', "an info object ('{')"))
        return false;
    std::string key;
    in.skipSpace();
    if (in.peek() == '}') {
        in.get();
        return in.failAt(start, "an info object without a name");
    }
    for (;;) {
        if (!in.string(key, kMostStringBytes) || !in.expect(':', "':'"))
            return false;
        bool ok = true;
        if (key == "name") {
            ok = in.string(info.name, kMostNameBytes);
            info.named = true;
        } else if (key == "asize") {
            ok = in.size(info.asize);
        } else if (key == "dsize") {
            ok = in.size(info.dsize);
        } else if (key == "dev") {
            ok = in.size(info.dev);
            info.hasDev = true;
        } else if (key == "ino") {
            ok = in.size(info.ino);
        } else if (key == "nlink") {
            ok = in.size(info.nlink);
        } else if (key == "mode") {
            ok = in.size(info.mode);
        } else if (key == "hlnkc") {
            ok = in.boolean(info.hlnkc);
        } else if (key == "read_error") {
            ok = in.boolean(info.readError);
        } else if (key == "notreg") {
            ok = in.boolean(info.notreg);
        } else if (key == "excluded") {
            ok = in.string(info.excluded, kMostStringBytes);
        } else {
            ok = in.skipValue();
        }
        if (!ok)
            return false;
        in.skipSpace();
        const int c = in.get();
        if (c == '}')
            break;
        if (c != ',')
            return in.fail(c < 0 ? "the scan ends inside an info object" : "expected ',' or '}'");
    }
    info.at = start;
    return info.named || in.failAt(start, "an info object without a name");
}
