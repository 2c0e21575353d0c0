#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a synthetic folder tree for timing the measurement: by default about
1,000,000 files in 50,000 folders, with realistic small sizes. Files are
sparse (their sizes are set, no data written), so the tree costs inodes but
almost no disk space.

    bench/make-tree.py DIR [--folders N] [--files-per-folder N] [--seed N]
"""
import argparse
import os
import random


def file_size(rng):
    # Mostly small files, a long tail of big ones: a log-normal around 4 KB.
    roll = rng.random()
    if roll < 0.05:
        return 0
    if roll < 0.995:
        return int(min(rng.lognormvariate(8.3, 1.8), 64 << 20))
    return rng.randint(64 << 20, 2 << 30)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--folders", type=int, default=50000)
    parser.add_argument("--files-per-folder", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    # Three levels: a few dozen top folders, each with a few dozen below it,
    # and so on, until the folder count is reached.
    fanout = max(2, round(args.folders ** (1 / 3)))
    folders = [args.root]
    made = 0
    level = [args.root]
    while made < args.folders:
        next_level = []
        for parent in level:
            for i in range(fanout):
                if made >= args.folders:
                    break
                path = os.path.join(parent, f"folder {i:03d}")
                os.makedirs(path, exist_ok=True)
                next_level.append(path)
                made += 1
        folders += next_level
        level = next_level

    files = 0
    total = 0
    for folder in folders:
        count = rng.randint(0, 2 * args.files_per_folder)
        for i in range(count):
            size = file_size(rng)
            fd = os.open(os.path.join(folder, f"file-{i:04d}.dat"), os.O_CREAT | os.O_WRONLY | os.O_TRUNC, 0o644)
            os.ftruncate(fd, size)
            os.close(fd)
            files += 1
            total += size
    print(f"{args.root}: {len(folders) - 1} folders, {files} files, {total} bytes")


if __name__ == "__main__":
    main()
