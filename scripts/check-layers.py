#!/usr/bin/env python3
"""Fails when a source file includes a header of a target its own target does not depend on,
or a Qt header outside the platform. Targets, folders and edges are read from src/CMakeLists.txt."""
import os, re, sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = os.path.join(root, 'src')
text = open(os.path.join(src, 'CMakeLists.txt'), encoding='utf-8').read()
text = re.sub(r'#[^\n]*', '', text)

dirs, deps = {}, {}
for m in re.finditer(r'qb_subsystem\(([^)]*)\)', text):
    words = m.group(1).split()
    name, key = words[0], None
    dirs[name], deps[name] = [], []
    for w in words[1:]:
        if w in ('DIRS', 'DEPS', 'PRIVATE_LIBS'):
            key = w
        elif key == 'DIRS':
            dirs[name].append(w)
        elif key == 'DEPS':
            deps[name].append(w)

# Interface targets that only gather others: target_link_libraries(<name> INTERFACE ...).
for m in re.finditer(r'target_link_libraries\(\s*(\w+)\s+INTERFACE([^)]*)\)', text):
    dirs.setdefault(m.group(1), [])
    deps.setdefault(m.group(1), []).extend(m.group(2).split())

def closure(name, seen=None):
    seen = set() if seen is None else seen
    for d in deps.get(name, []):
        if d not in seen:
            seen.add(d)
            closure(d, seen)
    return seen

def target_of(path):
    best, length = None, -1
    for name, ds in dirs.items():
        for d in ds:
            if (path == d or path.startswith(d + '/')) and len(d) > length:
                best, length = name, len(d)
    return best

errors = []
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
for dp, _, fns in os.walk(src):
    for fn in fns:
        if not fn.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(dp, fn)
        rel = os.path.relpath(dp, src)
        own = target_of(rel)
        if own is None:
            continue
        allowed = closure(own) | {own}
        for n, line in enumerate(open(path, encoding='utf-8'), 1):
            m = include.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = os.path.relpath(path, root) + ':' + str(n)
            if kind == '<' and re.match(r'Q[A-Za-z]*(/|$)', name) and not own.startswith('platform'):
                errors.append(f'{where}: Qt header <{name}> outside the platform')
            if kind == '"' and '/' in name:
                other = target_of(os.path.dirname(name))
                if other is not None and other not in allowed:
                    errors.append(f'{where}: {own} includes "{name}" of {other}, not a dependency')

# Tests, benchmarks and fuzz targets reach Qt only through the platform layer too.
for top in ('tests', 'bench', 'fuzz'):
    for dp, _, fns in os.walk(os.path.join(root, top)):
        for fn in fns:
            if not fn.endswith(('.h', '.cpp', '.c')):
                continue
            path = os.path.join(dp, fn)
            for n, line in enumerate(open(path, encoding='utf-8', errors='replace'), 1):
                m = include.match(line)
                if m and m.group(1) == '<' and re.match(r'Q[A-Za-z]*(/|$)', m.group(2)):
                    errors.append(f'{os.path.relpath(path, root)}:{n}: Qt header <{m.group(2)}> outside the platform')

for e in errors:
    print(e)
sys.exit(1 if errors else 0)
