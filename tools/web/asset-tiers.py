#!/usr/bin/env python3
"""Splits the assets that are not level files into what the page downloads before the game starts
and what it fetches once the game runs, by watching the headless runner go through the screens:

    asset-tiers.py RUNNER ASSET_DIR LEVEL_FILE_REGEX FIRST_OUT LATER_OUT

FIRST_OUT gets the files the splash opens (one name a line). LATER_OUT gets every other file the
tour opens or plays, in the order of first use, then the remaining assets (those no screen of the
tour reached), so that the background fetch brings the next screen's files first. The runner
runs under strace; its dump lines carry the sounds, which it does not open.
"""
import os
import re
import subprocess
import sys
import tempfile

# The splash alone, then each screen in the order a player meets them, with a dump after each
# one for the sounds it played.
TOUR = """
wait 0.05
dump
wait 2.5
dump
scene 2 0
wait 1
dump
scene 3 0
wait 1
tap 121 360
wait 1
dump
scene 5 1
wait 3
dump
scene 6 1
wait 3
dump
"""

OPEN = re.compile(r'openat\([^,]*, "([^"]*)"')
WRITE = re.compile(r'write\(1, "(.*)", \d+\)')
# A sound call in a dump, as strace escapes it.
SOUND = re.compile(r'\\"file\\":\\"([^"\\]+)\\"')


def main():
    runner, assets, level_regex, first_out, later_out = sys.argv[1:6]
    assets = os.path.realpath(assets)
    level = re.compile(level_regex)
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, 'tour.script')
        trace = os.path.join(tmp, 'trace')
        with open(script, 'w') as f:
            f.write(TOUR)
        subprocess.run(['strace', '-f', '-qq', '-e', 'trace=openat,write', '-s', '100000000',
                        '-o', trace, runner, '--headless', '--assets', assets, '--seed', '1',
                        '--script', script], check=True, stdout=subprocess.DEVNULL)
        with open(trace, encoding='utf-8', errors='replace') as f:
            lines = f.read().splitlines()

    order = []
    first = None
    for line in lines:
        opened = OPEN.search(line)
        if opened:
            path = os.path.realpath(opened.group(1))
            if os.path.dirname(path) == assets:
                order.append(os.path.basename(path))
            continue
        written = WRITE.search(line)
        if written:
            if first is None:
                first = list(order)
            order.extend(SOUND.findall(written.group(1)))

    shipped = sorted(name for name in os.listdir(assets)
                     if not level.match(name) and not name.endswith('.LICENSE.txt'))
    def unique(names):
        seen = set()
        return [n for n in names if n in shipped and not (n in seen or seen.add(n))]
    first = unique(first or [])
    later = [n for n in unique(order + shipped) if n not in first]
    with open(first_out, 'w') as f:
        f.write(''.join(n + '\n' for n in first))
    with open(later_out, 'w') as f:
        f.write(''.join(n + '\n' for n in later))


if __name__ == '__main__':
    main()
