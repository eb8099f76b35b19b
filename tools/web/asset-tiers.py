#!/usr/bin/env python3
"""Splits the assets that are not level files into what the page downloads before the game starts
and what it fetches once the game runs, by watching the headless runner go through the screens:

    asset-tiers.py RUNNER ASSET_DIR LEVEL_LIST FIRST_OUT LATER_OUT GROUPS_OUT

LEVEL_LIST is the asset generator's list of level files (a line "N name name ..." a level).
FIRST_OUT gets the files the splash opens (one name a line). LATER_OUT gets every other file the
tour opens or plays, in the order of first use, then the remaining assets (those no screen of the
tour reached), so that the background fetch brings the next screen's files first. GROUPS_OUT gets
a line for each screen of the tour, "GROUP name name ...", GROUP the name the game's dump gives
the files of that screen: what must be there before the screen is built (every file opened until
it has run; level files are left out, since those are asked for by name, and so are sounds, which
the screen plays once they come). The runner runs under strace; its dump lines carry the sounds,
which it does not open.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

# The splash alone, then each screen in the order a player meets them, each ended by a dump that
# names the screen's group and carries the sounds it played: the main menu with its sound switched
# off and on again and its exit prompt opened and closed (both pictures of the switch, the click),
# the level selection with its popup.
TOUR = [
    'wait 0.05',
    'wait 2.5\npress soundButton\nwait 0.3\npress soundButton\nwait 0.3\nkey back\nwait 0.5\nkey back\nwait 0.5',
    'scene 2 0\nwait 1',
    'scene 3 0\nwait 1\npress levelBox[0]\nwait 1',
    'scene 5 1\nwait 3',
    'scene 6 1\nwait 3',
]

OPEN = re.compile(r'openat\([^,]*, "([^"]*)"')
WRITE = re.compile(r'write\(1, "(.*)", \d+\)')
# How a dump begins (its keys come sorted), as strace escapes it.
DUMP_START = '{\\"audio\\":'
# A sound call in a dump, as strace escapes it.
SOUND = re.compile(r'\\"file\\":\\"([^"\\]+)\\"')


def main():
    runner, assets, level_list, first_out, later_out, groups_out = sys.argv[1:7]
    assets = os.path.realpath(assets)
    with open(level_list, encoding='utf-8') as f:
        level_files = {name for line in f for name in line.split()[1:]}
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, 'tour.script')
        trace = os.path.join(tmp, 'trace')
        with open(script, 'w') as f:
            f.write(''.join(part + '\ndump\n' for part in TOUR))
        run = subprocess.run(['strace', '-f', '-qq', '-e', 'trace=openat,write', '-s', '100000000',
                              '-o', trace, runner, '--headless', '--assets', assets, '--seed', '1',
                              '--script', script], check=True, stdout=subprocess.PIPE, text=True)
        with open(trace, encoding='utf-8', errors='replace') as f:
            lines = f.read().splitlines()
    groups = [json.loads(line)['scene']['fileGroup'] for line in run.stdout.splitlines()]

    # Every file opened or played, in the order of first use, and the files opened alone.
    order = []
    opened_files = []
    first = None
    # The files opened by the end of each screen, in the tour's order. A dump comes in several
    # writes; the files opened after it belong to the next screen.
    ends = []
    in_dump = False
    for line in lines:
        opened = OPEN.search(line)
        if opened:
            if in_dump:
                ends.append(list(opened_files))
                in_dump = False
            path = os.path.realpath(opened.group(1))
            if os.path.dirname(path) == assets:
                order.append(os.path.basename(path))
                opened_files.append(os.path.basename(path))
            continue
        written = WRITE.search(line)
        if written:
            if in_dump and written.group(1).startswith(DUMP_START):
                ends.append(list(opened_files))
            if first is None:
                first = list(order)
            order.extend(SOUND.findall(written.group(1)))
            in_dump = True
    if in_dump:
        ends.append(list(opened_files))

    shipped = sorted(name for name in os.listdir(assets)
                     if name not in level_files and name != os.path.basename(level_list) and
                     not name.endswith('.LICENSE.txt'))
    def unique(names):
        seen = set()
        return [n for n in names if n in shipped and not (n in seen or seen.add(n))]
    first = unique(first or [])
    later = [n for n in unique(order + shipped) if n not in first]
    with open(first_out, 'w') as f:
        f.write(''.join(n + '\n' for n in first))
    with open(later_out, 'w') as f:
        f.write(''.join(n + '\n' for n in later))
    if len(ends) != len(TOUR) or len(groups) != len(TOUR):
        sys.exit('asset-tiers: %d dumps and %d ends of screens for the %d screens of the tour' %
                 (len(groups), len(ends), len(TOUR)))
    with open(groups_out, 'w') as f:
        for group, used in zip(groups, ends):
            f.write(' '.join([group] + unique(used)) + '\n')


if __name__ == '__main__':
    main()
