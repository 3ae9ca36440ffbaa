#!/usr/bin/env python3
# The plainest content scan, beside bench_AutoBrowseScanBench: the same tree (100 folders of 50
# small WAV files) walked with os.scandir, every entry looked at with lstat, and the same rows
# (one per folder, one per file, with the same table and indexes) inserted into a fresh SQLite
# database in one transaction. Prints the time of the walk and the files per second, best of
# the runs.
#
# Usage: bench/autobrowse_scan_baseline.py [runs]   (default 5)
import os, shutil, sqlite3, stat, sys, tempfile, time

runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
work = tempfile.mkdtemp(prefix='autobrowse-baseline-')
tree = os.path.join(work, 'tree')
for folder in range(100):
    at = os.path.join(tree, 'Folder %d' % folder)
    os.makedirs(at)
    for file in range(50):
        with open(os.path.join(at, 'Sample %d.wav' % file), 'wb') as f:
            f.write(b'RIFF\x24\0\0\0WAVEfmt ')

SCHEMA = ['CREATE TABLE files (id INTEGER PRIMARY KEY, parent INTEGER, folder INTEGER, path TEXT, categ INTEGER, '
          'filename TEXT, fileTypes INTEGER)',
          'CREATE INDEX f1 ON files (path)', 'CREATE INDEX f2 ON files (categ)', 'CREATE INDEX f3 ON files (filename)']


def scan(database):
    db = sqlite3.connect(database, isolation_level=None)
    db.execute('PRAGMA journal_mode=WAL')
    for statement in SCHEMA:
        db.execute(statement)
    files = 0
    db.execute('BEGIN')
    root = db.execute('INSERT INTO files (parent, folder, path, filename) VALUES (0, 1, ?, ?)',
                      (tree + '/', 'tree')).lastrowid
    stack = [(tree, root)]
    while stack:
        folder, parent = stack.pop()
        with os.scandir(folder) as entries:
            for entry in entries:
                info = os.lstat(entry.path)
                if stat.S_ISLNK(info.st_mode):
                    continue
                if stat.S_ISDIR(info.st_mode):
                    row = db.execute('INSERT INTO files (parent, folder, path, filename) VALUES (?, 1, ?, ?)',
                                     (parent, entry.path + '/', entry.name)).lastrowid
                    stack.append((entry.path, row))
                elif entry.name.lower().endswith('.wav'):
                    db.execute('INSERT INTO files (parent, folder, path, filename, categ) VALUES (?, 0, ?, ?, NULL)',
                               (parent, entry.path, entry.name))
                    files += 1
    db.execute('COMMIT')
    db.close()
    return files


best = None
for run in range(runs):
    database = os.path.join(work, 'scan-%d.db' % run)
    start = time.perf_counter()
    files = scan(database)
    seconds = time.perf_counter() - start
    best = seconds if best is None or seconds < best else best
print('python baseline: %d files, best of %d runs %.1f ms, %.0f files/s' % (files, runs, best * 1e3, files / best))
shutil.rmtree(work)
