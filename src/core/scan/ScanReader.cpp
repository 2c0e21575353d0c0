// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanReader.h"

// Reads one info object by handing each key to a lambda that picks the typed read for its field;
// the first read that fails ends it, with the error left in the reader. Keys it does not know are
// passed over, and for a key given twice the last value stands.
bool readInfo(ScanReader& in, EntryInfo& info)
{
    info = EntryInfo{};
    const ScanReader::Place start = in.place();
    if (!in.expect('{', "an info object ('{')"))
        return false;
    in.skipSpace();
    // members() wants a key straight after '{', so {} is settled here; left to it, the error would
    // speak of a missing string.
    if (in.peek() == '}') {
        in.get();
        return in.failAt(start, "an info object without a name");
    }
    const auto member = [&](const std::string& key) {
        if (key == "name") {
            info.named = true;
            return in.string(info.name, kMostNameBytes);
        }
        if (key == "asize")
            return in.size(info.asize);
        if (key == "dsize")
            return in.size(info.dsize);
        if (key == "dev") {
            info.hasDev = true;
            return in.size(info.dev);
        }
        if (key == "ino")
            return in.size(info.ino);
        if (key == "nlink")
            return in.size(info.nlink);
        if (key == "mode")
            return in.size(info.mode);
        if (key == "uid")
            return in.size(info.uid);
        if (key == "gid")
            return in.size(info.gid);
        if (key == "mtime")
            return in.size(info.mtime);
        if (key == "hlnkc")
            return in.boolean(info.hlnkc);
        if (key == "read_error")
            return in.boolean(info.readError);
        if (key == "notreg")
            return in.boolean(info.notreg);
        if (key == "excluded")
            return in.string(info.excluded, kMostStringBytes);
        return in.skipValue();
    };
    if (!in.members(member, "the scan ends inside an info object"))
        return false;
    info.at = start;
    // {"asize":5} parses but has no name: it fails at its opening brace, not where the reading
    // stopped.
    return info.named || in.failAt(start, "an info object without a name");
}
